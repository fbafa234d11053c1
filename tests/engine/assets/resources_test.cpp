/*
 * Exercises the asset loader through sources whose contents and read counts the tests control:
 * mostly files held in memory, and temporary folders where real paths matter. A load turns an
 * extensionless path and an asset kind into a file, decodes it and shares the object while
 * somebody holds it. The tests follow that path through lookup, caching, unloading, decode errors
 * and refused paths, then repeat it for asynchronous loads, which finish in PollAsync. Resources
 * keeps its source as global state, so a test installs its own before loading and the fixture puts
 * the default back afterwards.
 */
#include "engine/assets/resources.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "asset_files.h"
#include "engine/app/log.h"
#include "engine/assets/audio_clip.h"
#include "engine/assets/basic_assets.h"
#include "engine/assets/physics_material.h"
#include "engine/assets/sprite_assets.h"

namespace engine {
namespace {

using testing_files::AsText;
using testing_files::MakePng;
using testing_files::MakeWav;
using testing_files::TempDir;

// Tests keep their own pointer to the source, so they can add files after Resources has it and
// read its counters. Passing null in TearDown returns Resources to its default folder, so nothing
// added here reaches the next test.
class ResourcesTest : public testing::Test {
 protected:
  void SetUp() override { Resources::SetSource(source_); }
  void TearDown() override { Resources::SetSource(nullptr); }

  // ASSERT_TRUE returns from Add alone: a failed Add marks the test as failed, but its body goes
  // on. Adding a name that exists replaces the file, which the test of remembered failures depends
  // on.
  void Add(const std::string& file, std::string_view text) { ASSERT_TRUE(source_->Add(file, text)); }
  void Add(const std::string& file, std::vector<uint8_t> bytes) { ASSERT_TRUE(source_->Add(file, std::move(bytes))); }

  std::shared_ptr<MemorySource> source_ = std::make_shared<MemorySource>();
};

TEST_F(ResourcesTest, PathWithoutExtensionFindsTheFileOfTheKind) {
  Add("Config/GameBaseConfig.json", R"({"dropCooldown": 0.4})");
  Add("Data/levels.txt", "not the bytes");
  // Shares its stem with levels.txt, so the load of bytes below has to choose between two files.
  Add("Data/levels.bytes", "\x01\x02");
  Add("Data/table.dat", "any file will do");
  Add("Sounds/merge.wav", MakeWav({.frames = 10}));
  Add("Sounds/merge.txt", "a note next to the clip");

  auto json = Resources::Load<JsonAsset>("Config/GameBaseConfig");
  ASSERT_TRUE(json);
  EXPECT_EQ(json->Json()["dropCooldown"], 0.4);
  EXPECT_EQ(json->Path(), "Config/GameBaseConfig");
  auto text = Resources::Load<TextAsset>("Config/GameBaseConfig");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Text(), R"({"dropCooldown": 0.4})");

  // Bytes prefer their own extensions and otherwise take whatever file the path has.
  EXPECT_EQ(AsText(Resources::Load<BytesAsset>("Data/levels")->Bytes()), "\x01\x02");
  EXPECT_EQ(AsText(Resources::Load<BytesAsset>("Data/table")->Bytes()), "any file will do");

  // Each kind takes only its own files of a path.
  EXPECT_TRUE(Resources::Load<AudioClip>("Sounds/merge"));
  EXPECT_EQ(Resources::Load<TextAsset>("Sounds/merge")->Text(), "a note next to the clip");
  EXPECT_FALSE(Resources::Load<AudioClip>("Data/levels"));

  // A path names an asset without its extension.
  EXPECT_FALSE(Resources::Load<JsonAsset>("Config/GameBaseConfig.json"));
  // Config is merely a folder here, a prefix of other names, and so matches no file.
  EXPECT_FALSE(Resources::Load<JsonAsset>("Config"));
}

TEST_F(ResourcesTest, MissingAssetIsEmptyAndSilent) {
  Add("Sounds/merge.wav", MakeWav({.frames = 10}));
  // Capturing starts after the files are added, so the lines it holds come from the loads alone.
  LogCapture log;
  EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/missing"));
  EXPECT_FALSE(Resources::Load<SpriteAtlas>("Atlas/Nothing"));
  EXPECT_FALSE(Resources::Load<AudioClip>("sounds/merge"));  // paths are case-sensitive
  EXPECT_TRUE(log.Lines().empty());
  // A miss is not remembered: a file that appears later is found.
  int lookups = source_->LookupCount();
  // Counts lookups rather than reads, since a miss has no file to read. One more lookup shows that
  // the source was really asked again.
  EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/missing"));
  EXPECT_EQ(source_->LookupCount(), lookups + 1);
  Add("Sounds/missing.wav", MakeWav({.frames = 10}));
  EXPECT_TRUE(Resources::Load<AudioClip>("Sounds/missing"));
}

TEST_F(ResourcesTest, SameObjectWhileAliveAndReloadAfterUnload) {
  Add("Sounds/merge.wav", MakeWav({.frames = 10}));

  auto first = Resources::Load<AudioClip>("Sounds/merge");
  auto second = Resources::Load<AudioClip>("Sounds/merge");
  ASSERT_TRUE(first);
  // Compares pointers: the second load returns the object the first one made, which is why the
  // read count stays at 1.
  EXPECT_EQ(first, second);
  EXPECT_EQ(source_->ReadCount(), 1);
  // Another kind at the same path is another asset.
  EXPECT_NE(static_cast<void*>(Resources::Load<BytesAsset>("Sounds/merge").get()), static_cast<void*>(first.get()));

  // Unloading ends the asset for its holders too: second points to the same object and sees it
  // dead, though both pointers stay valid. The next load has to skip that dead object and decode a
  // new one. Because first still holds the old object, its address can't be reused, so comparing
  // the pointers is a sound check.
  Resources::UnloadAsset(*first);
  EXPECT_FALSE(second->IsAlive());
  auto reloaded = Resources::Load<AudioClip>("Sounds/merge");
  ASSERT_TRUE(reloaded);
  EXPECT_NE(reloaded, first);
  EXPECT_TRUE(reloaded->IsAlive());
  EXPECT_EQ(Resources::Load<AudioClip>("Sounds/merge"), reloaded);

  // Nothing is kept once nobody holds the asset: the next load reads the file again.
  int reads = source_->ReadCount();
  // All three have to go: reloaded holds the live clip, and the cache itself doesn't keep it
  // alive. The load that follows therefore costs exactly one more read.
  first.reset(), second.reset(), reloaded.reset();
  EXPECT_TRUE(Resources::Load<AudioClip>("Sounds/merge"));
  EXPECT_EQ(source_->ReadCount(), reads + 1);
}

TEST_F(ResourcesTest, BrokenFilesFailWithTheFileAndTheReason) {
  struct Case {
    std::string file;
    std::vector<uint8_t> bytes;
    // Wraps the load in a function because the asset kind is a template argument and differs
    // between the rows.
    std::function<bool()> load;  // true when the load returned something
    std::string reason;
  };
  auto bytes = [](std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); };
  std::vector<uint8_t> png = MakePng(4, 4);
  // The first half keeps the PNG signature, so this case passes the check that stops Broken.png
  // and has to fail later in decoding.
  std::vector<uint8_t> truncatedPng(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  std::vector<uint8_t> truncatedWav = MakeWav({.frames = 100});
  // The header still announces 100 frames while the last 10 bytes are gone, so the data chunk
  // claims more than the file holds.
  truncatedWav.resize(truncatedWav.size() - 10);
  const std::vector<Case> cases = {
      {"Config/Broken.json", bytes("{\n  \"a\": 1,\n  oops\n}"), [] { return !!Resources::Load<JsonAsset>("Config/Broken"); },
       "line 3, column 3"},
      {"Art/Broken.png", bytes("GIF89a..."), [] { return !!Resources::Load<SpriteAsset>("Art/Broken"); }, "not a PNG"},
      {"Art/Cut.png", truncatedPng, [] { return !!Resources::Load<SpriteAsset>("Art/Cut"); }, "PNG"},
      {"Sounds/Eight.wav", MakeWav({.frames = 10, .bits = 8}), [] { return !!Resources::Load<AudioClip>("Sounds/Eight"); },
       "16-bit PCM"},
      {"Sounds/Float.wav", MakeWav({.frames = 10, .bits = 16, .formatTag = 3}),
       [] { return !!Resources::Load<AudioClip>("Sounds/Float"); }, "16-bit PCM"},
      {"Sounds/Cut.wav", truncatedWav, [] { return !!Resources::Load<AudioClip>("Sounds/Cut"); }, "cut short"},
      {"Sounds/Ogg.wav", bytes("OggS\0\0\0\0\0\0\0\0"), [] { return !!Resources::Load<AudioClip>("Sounds/Ogg"); },
       "not a WAV"},
      {"Material/Slippy.json", bytes(R"({"friction": 0.1, "bouncyness": 0.5})"),
       [] { return !!Resources::Load<PhysicsMaterial2D>("Material/Slippy"); }, "/bouncyness: unknown key"},
      {"Material/Bouncy.json", bytes(R"({"bounciness": 2})"),
       [] { return !!Resources::Load<PhysicsMaterial2D>("Material/Bouncy"); }, "from 0 to 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Add(c.file, c.bytes);
    // A new capture in each pass makes the count of one error belong to this file alone.
    LogCapture log;
    EXPECT_FALSE(c.load());
    // An assertion rather than an expectation, because the messages below print Lines()[0], which
    // needs a captured line to exist.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.file)) << log.Lines()[0].text;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason)) << log.Lines()[0].text;
  }
}

TEST_F(ResourcesTest, PathsLeavingTheAssetFolderAreRefused) {
  // A real folder inside another, so a careless lookup would find the file outside.
  TempDir outside;
  // Lies beside the assets folder, exactly where "../secret" would lead once an extension is
  // added.
  outside.Write("secret.txt", "do not ship");
  outside.Write("assets/Config/ok.txt", "shipped");
  Resources::SetSource(std::make_shared<DirectorySource>(outside.path / "assets"));
  // Proves that the folder works, so the empty results below come from the refusal and not from a
  // wrong root.
  ASSERT_TRUE(Resources::Load<TextAsset>("Config/ok"));

  const std::string absolute = (outside.path / "secret").string();
  // Besides paths that climb out, the list has spellings that stay inside, such as "Config//ok"
  // and "./Config/ok"; they are refused too, even though "Config/ok" loads. The explicit length 14
  // keeps the characters after the embedded NUL: 9 for "Config/ok", 1 for the NUL and 4 for
  // ".txt". Without it the string would end at the NUL and be the valid path.
  for (std::string path : {std::string("../secret"), std::string("Config/../../secret"), absolute,
                           std::string("Config\\..\\..\\secret"), std::string("Config//ok"),
                           std::string("./Config/ok"), std::string("Config/ok\0.txt", 14), std::string()}) {
    SCOPED_TRACE(path);
    LogCapture log;
    EXPECT_FALSE(Resources::Load<TextAsset>(path));
    // Unlike a missing asset, which is silent, a malformed path is reported as an error.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "refusing asset path"));
  }
  // Asks the source directly, without going through Load, so the source has to refuse the climb on
  // its own.
  EXPECT_TRUE(Resources::Source().FilesWithStem("../secret").empty());
  EXPECT_FALSE(Resources::Source().Read("../secret.txt"));
}

TEST_F(ResourcesTest, NonAsciiNamesOnDisk) {
  TempDir dir;
  dir.Write("Atlas/Item/金砖2.png", AsText(MakePng(6, 3)));
  dir.Write("Atlas/Item/钻石.png", AsText(MakePng(2, 2)));
  dir.Write("Config/Ngôn ngữ.txt", "xin chào");
  Resources::SetSource(std::make_shared<DirectorySource>(dir.path));

  auto atlas = Resources::Load<SpriteAtlas>("Atlas/Item");
  ASSERT_TRUE(atlas);
  // An atlas is loaded from a folder, and its sprites take their names from the file stems. The
  // expected order is ascending by UTF-8 bytes: the first name starts with E9 87, the second with
  // E9 92.
  EXPECT_EQ(atlas->SpriteNames(), (std::vector<std::string>{"金砖2", "钻石"}));
  ASSERT_TRUE(atlas->GetSprite("金砖2"));
  EXPECT_EQ(atlas->GetSprite("金砖2")->width, 6);
  // The same PNG can be loaded alone by its own path, and its sprite has the same name as in the
  // atlas.
  auto single = Resources::Load<SpriteAsset>("Atlas/Item/金砖2");
  ASSERT_TRUE(single);
  EXPECT_EQ(single->GetSprite()->name, "金砖2");
  EXPECT_EQ(Resources::Load<TextAsset>("Config/Ngôn ngữ")->Text(), "xin chào");
}

// A clip is read from disk only as far as its shape needs until its sound is wanted, and then in
// whole from the folder it came from, even after the game moved to other resources.
TEST_F(ResourcesTest, AClipReadsItsHeadFirstAndItsSoundWhenWanted) {
  using testing_files::WavShape;
  // A WAV whose first chunk is a long one of its own, so the format lies past the head.
  auto withLongChunkFirst = [](std::vector<uint8_t> wav) {
    std::vector<uint8_t> chunk;
    testing_files::PutTag(chunk, "LIST");
    testing_files::PutU32(chunk, 10000);
    chunk.resize(chunk.size() + 10000, 'x');
    // Offset 12 is just past "RIFF", the 4-byte size and "WAVE", where the first chunk begins.
    wav.insert(wav.begin() + 12, chunk.begin(), chunk.end());
    // The RIFF size counts what follows its own first 8 bytes, so it has to grow with the inserted
    // chunk. It is written back little-endian into bytes 4 to 7.
    uint32_t riff = static_cast<uint32_t>(wav.size() - 8);
    for (int i = 0; i < 4; ++i) wav[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(riff >> (8 * i));
    return wav;
  };
  // 20000 frames of two 16-bit channels make 80000 bytes of sound. Halving the file leaves the
  // header claiming all of them, so the loader can detect the cut after reading the head alone.
  std::vector<uint8_t> cutShort = MakeWav({.channels = 2, .frequency = 44100, .frames = 20000});
  cutShort.resize(cutShort.size() / 2);
  struct Case {
    const char* name;
    std::vector<uint8_t> wav;
    float seconds;      // negative for a file that must not load
    int readsAtLoad;    // reads of the folder by the load
    int readsForSound;  // reads of the folder by the first two asks for the sound
  };
  // The two counts show when the whole file is fetched. Long music costs one read for the head and
  // one more when its sound is wanted. A short effect fits in the first read. With the format past
  // the head, the load itself needs a second read, and the sound then costs nothing further.
  const Case cases[] = {
      {"music longer than the head", MakeWav({.channels = 2, .frequency = 44100, .frames = 20000}), 20000 / 44100.0f, 1, 1},
      {"a short effect, read whole at once", MakeWav({.frames = 100}), 100 / 22050.0f, 1, 0},
      {"the format past the head", withLongChunkFirst(MakeWav({.frames = 4000})), 4000 / 22050.0f, 2, 0},
      {"data cut short, found from the head", cutShort, -1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("Sounds/x.wav", AsText(c.wav));
    // A separate source in each pass starts its read count from zero, so the expected counts don't
    // build up over the cases.
    auto folder = std::make_shared<DirectorySource>(dir.path);
    Resources::SetSource(folder);
    LogCapture capture;
    std::shared_ptr<AudioClip> clip = Resources::Load<AudioClip>("Sounds/x");
    EXPECT_EQ(folder->ReadCount(), c.readsAtLoad);
    if (c.seconds < 0) {
      EXPECT_FALSE(clip);
      EXPECT_TRUE(capture.Contains(LogLevel::Error, "cut short"));
      continue;
    }
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->Length(), c.seconds, 1e-4f);
    // source_ holds no Sounds/x.wav, so the bytes can come only from the clip's original folder.
    // The second ask must add no read, since readsForSound covers both.
    Resources::SetSource(source_);
    EXPECT_EQ(clip->Bytes(), c.wav);
    EXPECT_EQ(clip->Bytes(), c.wav);
    EXPECT_EQ(folder->ReadCount(), c.readsAtLoad + c.readsForSound);
  }
}

TEST_F(ResourcesTest, AsyncLoadCompletesAtThePollAfterIt) {
  Add("Sounds/merge.wav", MakeWav({.frames = 2205}));
  Add("Sounds/click.wav", MakeWav({.frames = 10}));

  Pending<std::shared_ptr<AudioClip>> merge = Resources::LoadAsync<AudioClip>("Sounds/merge");
  Pending<std::shared_ptr<AudioClip>> again = Resources::LoadAsync<AudioClip>("Sounds/merge");
  Pending<std::shared_ptr<AudioClip>> click = Resources::LoadAsync<AudioClip>("Sounds/click");
  // The callbacks are registered before the poll, so order records the sequence in which the loads
  // finish.
  std::vector<std::string> order;
  merge.OnDone([&](const std::shared_ptr<AudioClip>& clip) { order.push_back(clip->Path()); });
  click.OnDone([&](const std::shared_ptr<AudioClip>& clip) { order.push_back(clip->Path()); });
  EXPECT_FALSE(merge.IsDone());
  EXPECT_FALSE(click.IsDone());

  // One poll is enough for all three requests. Until it runs they stay pending, even though the
  // files are in memory.
  Resources::PollAsync();
  ASSERT_TRUE(merge.IsDone() && again.IsDone() && click.IsDone());
  ASSERT_TRUE(*merge.Result());
  // 2205 frames at 22050 per second last 0.1 s.
  EXPECT_FLOAT_EQ((*merge.Result())->Length(), 0.1f);
  // Both requests of one path share one decoded clip, and loads finish in the order asked.
  EXPECT_EQ(*again.Result(), *merge.Result());
  EXPECT_EQ(order, (std::vector<std::string>{"Sounds/merge", "Sounds/click"}));
  EXPECT_EQ(Resources::Load<AudioClip>("Sounds/merge"), *merge.Result());

  // Alive or missing, there is nothing to wait for.
  EXPECT_TRUE(Resources::LoadAsync<AudioClip>("Sounds/merge").IsDone());
  Pending<std::shared_ptr<AudioClip>> missing = Resources::LoadAsync<AudioClip>("Sounds/none");
  ASSERT_TRUE(missing.IsDone());
  EXPECT_FALSE(*missing.Result());
}

TEST_F(ResourcesTest, AsyncLoadOfABrokenFileCompletesEmptyWithAnError) {
  Add("Sounds/bad.wav", "RIFF....WAVEjunk");
  auto bad = Resources::LoadAsync<AudioClip>("Sounds/bad");
  // Capturing begins after the request, so the error it must contain is one logged by the poll.
  LogCapture log;
  Resources::PollAsync();
  ASSERT_TRUE(bad.IsDone());
  EXPECT_FALSE(*bad.Result());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Sounds/bad.wav"));
}

// A broken file stays broken for the run: asking again, at once or later, does not read or decode it
// again, and the reason stays at hand for whoever must tell the player.
TEST_F(ResourcesTest, ABrokenFileIsReadOnceAndItsFailureRemembered) {
  Add("Sounds/bad.wav", "RIFF....WAVEjunk");
  Add("Sounds/bad.txt", "a note beside it");
  std::vector<std::string> heard;
  // The setter hands back the listener it replaces, which the end of the test needs in order to
  // restore it.
  Resources::FailureListener previous =
      Resources::SetFailureListener([&](const std::string& reason) { heard.push_back(reason); });
  LogCapture log;
  EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/bad"));
  // Taken after the first failure, so the test requires no further reads without fixing how many
  // the first attempt needs.
  const int reads = source_->ReadCount();
  EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/bad"));
  Pending<std::shared_ptr<AudioClip>> again = Resources::LoadAsync<AudioClip>("Sounds/bad");
  ASSERT_TRUE(again.IsDone()) << "nothing to read";
  EXPECT_FALSE(*again.Result());
  EXPECT_EQ(source_->ReadCount(), reads);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NE(heard[0].find("Sounds/bad.wav"), std::string::npos) << heard[0];
  // The stored reason is the very text the listener heard, and asking for it needs no new load.
  EXPECT_EQ(Resources::Failure<AudioClip>("Sounds/bad"), heard[0]);

  // Only that kind of that path failed; a missing asset is no failure.
  EXPECT_TRUE(Resources::Load<TextAsset>("Sounds/bad"));
  EXPECT_EQ(Resources::Failure<TextAsset>("Sounds/bad"), std::nullopt);
  EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/none"));
  EXPECT_EQ(Resources::Failure<AudioClip>("Sounds/none"), std::nullopt);

  // Files that change are looked at afresh.
  Add("Sounds/bad.wav", MakeWav({.frames = 10}));
  // Replacing the file in the same source is enough: neither an unload nor a new source is needed
  // before the load succeeds.
  EXPECT_TRUE(Resources::Load<AudioClip>("Sounds/bad"));
  EXPECT_EQ(Resources::Failure<AudioClip>("Sounds/bad"), std::nullopt);
  // The listener writes to the local vector heard, so it must be replaced before that vector goes
  // away.
  Resources::SetFailureListener(std::move(previous));
}

TEST_F(ResourcesTest, TheAssetFolderComesFromTheEnvironment) {
  TempDir dir;
  dir.Write("Config/where.txt", "from PLUMORA_ASSETS");
  const char* previous = std::getenv("PLUMORA_ASSETS");
  // Copied because setenv may invalidate the pointer from getenv. Afterwards previous serves only
  // as a flag that tells an unset variable from an empty one.
  std::string saved = previous ? previous : "";
  setenv("PLUMORA_ASSETS", dir.path.c_str(), 1);
  // Comes after setenv, so that the default folder is found with the new value in place.
  Resources::SetSource(nullptr);
  EXPECT_EQ(Resources::Root(), dir.path);
  auto text = Resources::Load<TextAsset>("Config/where");
  // Restored before the assertion, which could otherwise leave the test early with the variable
  // still changed.
  previous ? setenv("PLUMORA_ASSETS", saved.c_str(), 1) : unsetenv("PLUMORA_ASSETS");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Text(), "from PLUMORA_ASSETS");
}

// The build bakes the cover art; this is what the game's start-up screen loads.
TEST(ShippedAssets, CoverArtIsBakedAtItsSize) {
  // This test has no fixture, so it selects the default folder itself and reads real files from
  // it.
  Resources::SetSource(nullptr);
  struct Art {
    const char* path;
    int width, height;
  };
  for (Art art : {Art{"Art/Loading/cover_bg", 1080, 1920}, Art{"Art/Loading/logo", 800, 300}}) {
    SCOPED_TRACE(art.path);
    auto sprite = Resources::Load<SpriteAsset>(art.path);
    ASSERT_TRUE(sprite) << "looked in " << Resources::Root();
    EXPECT_EQ(sprite->GetSprite()->width, art.width);
    EXPECT_EQ(sprite->GetSprite()->height, art.height);
  }
  EXPECT_TRUE(Resources::Load<SpriteAsset>("Art/Loading/loading_dot"));
}

}  // namespace
}  // namespace engine
