// What each kind of asset makes of its files: clip lengths from WAV and Ogg headers, atlas settings,
// materials, text.
#include <gtest/gtest.h>

#include "asset_files.h"
#include "engine/app/log.h"
#include "engine/assets/audio_clip.h"
#include "engine/assets/basic_assets.h"
#include "engine/assets/physics_material.h"
#include "engine/assets/resources.h"
#include "engine/assets/sprite_assets.h"

namespace engine {
namespace {

using testing_files::MakePng;
using testing_files::MakeWav;
using testing_files::WavShape;

// Two overloads build a file in memory: byte vectors from MakeWav and the like are moved in, while
// string literals pick the second and are copied byte by byte.
AssetFile File(std::string name, std::vector<uint8_t> bytes) { return {std::move(name), std::move(bytes)}; }
AssetFile File(std::string name, std::string_view text) { return {std::move(name), {text.begin(), text.end()}}; }

TEST(AudioClipTest, ShapeAndLengthComeFromTheHeader) {
  struct Case {
    WavShape shape;
    float seconds;
  };
  // The length is frames divided by frequency: 11025 / 22050 gives 0.5 seconds. Channels do not
  // enter into it, so 44100 stereo frames at 44100 Hz last 1 second, and a clip with no frames is
  // valid with length 0.
  const Case cases[] = {
      {{.channels = 1, .frequency = 22050, .frames = 11025}, 0.5f},
      {{.channels = 2, .frequency = 44100, .frames = 44100, .oddChunkBeforeData = true}, 1.0f},
      {{.channels = 1, .frequency = 8000, .frames = 0}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shape.channels << " channels, " << c.shape.frequency << " Hz");
    std::string error;
    auto clip = AudioClip::Decode(File("Sounds/x.wav", MakeWav(c.shape)), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_FLOAT_EQ(clip->Length(), c.seconds);
    EXPECT_EQ(clip->Channels(), c.shape.channels);
    EXPECT_EQ(clip->Frequency(), c.shape.frequency);
    // Samples counts frames, not single values per channel: the stereo case expects 44100, not
    // 88200.
    EXPECT_EQ(clip->Samples(), c.shape.frames);
    EXPECT_EQ(clip->Bytes(), MakeWav(c.shape));  // the mixer gets the file as it is
  }
}

TEST(AudioClipTest, DataThatIsNotWholeFramesIsRejected) {
  // Two channels of 16 bits make a frame of 4 bytes, so 4 frames give 16 bytes of data. Byte 40 is
  // the low byte of the data chunk's size, after 12 bytes of RIFF header, 24 of the fmt chunk and
  // the 4 letters of the tag. Taking one away leaves 15, which 4 does not divide.
  std::vector<uint8_t> wav = MakeWav({.channels = 2, .frames = 4});
  // Shorten the data chunk by one byte, keeping the file consistent otherwise.
  wav[40] -= 1;
  wav.pop_back();
  // The RIFF size shrinks along with the file, so the partial frame is the one thing left to
  // refuse.
  wav[4] -= 1;
  std::string error;
  EXPECT_FALSE(AudioClip::Decode(File("Sounds/x.wav", wav), error));
  EXPECT_NE(error.find("whole number"), std::string::npos) << error;
}

// An Ogg Vorbis stream as an encoder lays it out: a first page with the identification header, a
// page of other packets, and a last page flagged as the stream's end whose granule position counts
// the sample frames. Only what the reader looks at is filled in.
std::vector<uint8_t> MakeOgg(int channels, uint32_t frequency, uint64_t frames, bool ended, std::string_view codec = "vorbis") {
  std::vector<uint8_t> out;
  // Appends one page with its numbers in little-endian order. The body goes into a single segment
  // whose length is one byte, so it must stay below 255 bytes; a length of 255 would mean that the
  // packet goes on.
  auto page = [&out](uint8_t type, uint64_t granule, uint32_t sequence, const std::vector<uint8_t>& body) {
    const char header[] = "OggS";
    out.insert(out.end(), header, header + 4);
    out.push_back(0);
    out.push_back(type);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(granule >> (8 * i)));
    // The stream's serial number, the same on each page so that they belong together, then the
    // page's sequence number and a checksum left at zero.
    for (uint32_t v : {0x5eed5eedu, sequence, 0u})
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    out.push_back(1);
    out.push_back(static_cast<uint8_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
  };
  // The identification packet: a type byte, the codec name, four version bytes, the channel count
  // and the frequency, padded to 30 bytes. The name must be six letters long to keep the later
  // fields in place, which is why the foreign codec is spelled "opusss".
  std::vector<uint8_t> id{1};
  id.insert(id.end(), codec.begin(), codec.end());
  id.insert(id.end(), {0, 0, 0, 0, static_cast<uint8_t>(channels)});
  for (int i = 0; i < 4; ++i) id.push_back(static_cast<uint8_t>(frequency >> (8 * i)));
  id.resize(30, 0);
  page(0x02, 0, 0, id);
  // The middle page carries half the final position, so a reader that stopped here would report
  // half the length.
  page(0x00, frames / 2, 1, std::vector<uint8_t>(40, 0x55));
  // Type 0x04 marks the end of the stream; without it the file counts as cut short even though its
  // position is complete.
  page(ended ? 0x04 : 0x00, frames, 2, std::vector<uint8_t>(40, 0xaa));
  return out;
}

TEST(AudioClipTest, OggShapeAndLengthComeFromItsFirstAndLastPages) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    float seconds;
    const char* error;  // words of the refusal, for a file that must not load
  };
  // The first case has 44100 * 34 + 22050 = 1521450 frames, which at 44100 Hz is 34.5 seconds. The
  // refused cases carry -1, which is not compared because the loop moves on after checking the
  // error.
  const Case cases[] = {
      {"stereo music", MakeOgg(2, 44100, 44100 * 34 + 22050, true), 34.5f, nullptr},
      {"mono", MakeOgg(1, 22050, 11025, true), 0.5f, nullptr},
      {"without its last page", MakeOgg(2, 44100, 44100, false), -1, "cut short"},
      {"of another codec", MakeOgg(1, 48000, 48000, true, "opusss"), -1, "no Vorbis"},
      {"with no channels", MakeOgg(0, 44100, 44100, true), -1, "inconsistent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto clip = AudioClip::Decode(File("Sounds/x.ogg", c.bytes), error);
    if (c.error) {
      EXPECT_FALSE(clip);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(clip) << error;
    EXPECT_FLOAT_EQ(clip->Length(), c.seconds);
    EXPECT_EQ(clip->Bytes(), c.bytes);  // the mixer decodes the file itself
  }
}

class SpriteAtlasTest : public testing::Test {
 protected:
  void SetUp() override {
    source_->Add("Atlas/Ui/Panel.png", MakePng(64, 32));
    source_->Add("Atlas/Ui/Dot.png", MakePng(8, 8));
    source_->Add("Atlas/Ui/Arrow.png", MakePng(10, 20));
    // The source is global to Resources, so TearDown must take it out again. The fixture keeps its
    // own pointer, through which tests add settings after this call.
    Resources::SetSource(source_);
  }
  void TearDown() override { Resources::SetSource(nullptr); }

  std::shared_ptr<MemorySource> source_ = std::make_shared<MemorySource>();
};

TEST_F(SpriteAtlasTest, SettingsGivePivotsAndBorders) {
  // Borders are listed as left, bottom, right, top. Panel has no pivot and gets the centre, Arrow
  // has no border, and Dot has no entry at all and still loads.
  source_->Add("Atlas/Ui/atlas.json", R"({"Panel": {"border": [12, 4, 10, 6]}, "Arrow": {"pivot": [0.5, 0]}})");
  auto atlas = Resources::Load<SpriteAtlas>("Atlas/Ui");
  ASSERT_TRUE(atlas);
  // The names come back in alphabetical order, not in the order SetUp added them.
  EXPECT_EQ(atlas->SpriteNames(), (std::vector<std::string>{"Arrow", "Dot", "Panel"}));

  std::shared_ptr<Sprite> panel = atlas->GetSprite("Panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->Size(), Vector2(64, 32));
  EXPECT_TRUE(panel->HasBorder());
  EXPECT_EQ(panel->borderLeft, 12);
  EXPECT_EQ(panel->borderBottom, 4);
  EXPECT_EQ(panel->borderRight, 10);
  EXPECT_EQ(panel->borderTop, 6);
  EXPECT_EQ(panel->pivot, Vector2(0.5f, 0.5f));

  EXPECT_EQ(atlas->GetSprite("Arrow")->pivot, Vector2(0.5f, 0));
  EXPECT_FALSE(atlas->GetSprite("Arrow")->HasBorder());
  EXPECT_FALSE(atlas->GetSprite("Dot")->HasBorder());
  EXPECT_FALSE(atlas->GetSprite("Missing"));
}

TEST_F(SpriteAtlasTest, BadSettingsFailTheAtlasWithTheirJsonPath) {
  struct Case {
    std::string settings;
    std::string reason;
  };
  // Borders of 5 on the left and right need 10 pixels, more than the 8 of Dot. The last case is
  // cut-off JSON, for which just the file name in front of the parser's own message is checked.
  const Case cases[] = {
      {R"({"Panle": {"pivot": [0, 0]}})", "/Panle: the atlas has no picture 'Panle.png'"},
      {R"({"Dot": {"border": [5, 0, 5, 0]}})", "/Dot/border: borders must be positive and fit the 8x8 picture"},
      {R"({"Dot": {"pivot": [0.5]}})", "/Dot/pivot: expected [x, y]"},
      {R"({"Dot": {"size": 3}})", "/Dot/size: unknown key"},
      {R"({"Dot": )", "atlas.json: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    // Adding under the same name replaces the settings of the previous round, and a new capture
    // each time keeps an earlier error from satisfying a later case.
    source_->Add("Atlas/Ui/atlas.json", c.settings);
    LogCapture log;
    EXPECT_FALSE(Resources::Load<SpriteAtlas>("Atlas/Ui"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Atlas/Ui/atlas.json")) << log.Lines().at(0).text;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason)) << log.Lines().at(0).text;
  }
}

TEST(PhysicsMaterialTest, MissingKeysKeepTheirDefaults) {
  std::string error;
  auto both = PhysicsMaterial2D::Decode(File("Material/Watermelon_small.json", R"({"friction":0.2,"bounciness":0.1})"),
                                        error);
  ASSERT_TRUE(both) << error;
  EXPECT_FLOAT_EQ(both->friction, 0.2f);
  EXPECT_FLOAT_EQ(both->bounciness, 0.1f);
  auto onlyBounce = PhysicsMaterial2D::Decode(File("Material/Bouncy.json", R"({"bounciness":0.8})"), error);
  ASSERT_TRUE(onlyBounce) << error;
  // The friction comes from the default of 0.4, as the file gives only the bounciness.
  EXPECT_FLOAT_EQ(onlyBounce->friction, 0.4f);
  EXPECT_FLOAT_EQ(onlyBounce->bounciness, 0.8f);
}

TEST(TextAssetTest, ByteOrderMarkIsDropped) {
  std::string error;
  // The three escaped bytes are the UTF-8 byte order mark. The last escape ends at "k" because
  // that is no hex digit; a text starting with a letter from a to f would be swallowed into it.
  auto text = TextAsset::Decode(File("Config/Lang.csv", "\xEF\xBB\xBFkey,中文\n"), error);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Text(), "key,中文\n");
}

}  // namespace
}  // namespace engine
