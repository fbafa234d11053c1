// The recording file: what is written reads back the same, a steady game stays small, and bytes
// that are short, long, foreign or corrupt read as an error, never as a recording or a crash.
#include "engine/replay/recording.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "engine/gui/screen.h"
#include "engine/replay/frame_recorder.h"

namespace engine {
namespace {

// Builds the same recording on each call, with no randomness, so a test can compare what it
// decodes against it or cut its frames down first. The header, settings, carried values and result
// are filled as well, so a round trip covers more than the frames.
Recording ATenMinuteGame() {
  Recording r;
  r.buildId = "test-build";
  r.seed = 0x1234567890abcdefull;
  r.mode = 1;
  r.level = 7;
  r.screenWidth = 540;
  r.screenHeight = 960;
  r.startPhase = FramePhase::Tasks;
  r.startPath = 1;
  r.time = 12.5;
  r.unscaledTime = 13.25;
  r.physicsPending = 1.0 / 240;
  r.frameCount = 750;
  r.settings = {{"playerSave_PlayerData", false, R"({"skins":[1,2,3]})"}, {"PassCP", true, "4"}};
  r.carried = {-212.5, -180.25, 96};
  r.result = {true, 4321, 400, 520, 0xfeedfacecafebeefull, 36000};
  // Ten minutes at about 60 frames a second, the frame length wandering as a window's does, and a
  // drag of twelve moves every second.
  for (int i = 0; i < 36000; ++i) {
    RecordedFrame f;
    // The length runs from 970 to 1030 ticks, around the 1000 of a sixtieth of a second: a
    // remainder of 0 gives 1000 + 0 - 30 = 970 and one of 60 gives 1030. The sum goes left to
    // right, so the unsigned value does not dip below zero.
    f.ticks = 1000 + static_cast<uint32_t>((i * 7919) % 61) - 30;
    int step = i % 60;
    if (step == 0) f.inputs.push_back({RecordedInput::Kind::Down, 0, 540, 1375});
    if (step > 0 && step <= 12) f.inputs.push_back({RecordedInput::Kind::Move, 0, 540.0 - step * 29.58, 1375.0 - step});
    // The finger lifts where its last move left it: at step 12, x is 540 - 12 * 29.58 = 185.04 and
    // y is 1375 - 12 = 1363.
    if (step == 40) f.inputs.push_back({RecordedInput::Kind::Up, 0, 185.04, 1363});
    if (i == 35999) f.inputs.push_back({RecordedInput::Kind::KeyDown});
    r.frames.push_back(std::move(f));
  }
  return r;
}

TEST(RecordingFileTest, ReadsBackWhatWasWrittenAndATenMinuteGameStaysUnder50KB) {
  Recording r = ATenMinuteGame();
  std::vector<uint8_t> bytes = EncodeRecording(r);
  // 50 KB over 36,000 frames leaves about 1.4 bytes a frame, so a format that spent two bytes on
  // each frame would already fail here.
  EXPECT_LT(bytes.size(), 50u * 1024);
  DecodedRecording back = DecodeRecording(bytes);
  ASSERT_TRUE(back.recording) << back.error;
  EXPECT_EQ(*back.recording, r);
}

// Pointers as the frame recorder turns screen points into canvas units, on screens of several
// sizes and on one resized since the recording began: each reads back to the very same double, and
// the pointers of a screen that kept its size take half the room of those that did not.
TEST(RecordingFileTest, RecordedPointersReadBackExactlyOnAnyScreen) {
  const struct {
    int recordedWidth, recordedHeight, width, height;
  } screens[] = {{1080, 1920, 1080, 1920}, {540, 960, 540, 960}, {720, 1280, 720, 1280}, {1179, 2556, 1179, 2556},
                 {333, 777, 333, 777}, {720, 1280, 1000, 1400}};
  // The screen size is shared state, so it is kept here and put back after the loop for tests that
  // run later.
  const int keptWidth = Screen::width(), keptHeight = Screen::height();
  std::vector<size_t> sizes;
  for (const auto& screen : screens) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    // This must come before ToRecorded, which has to work on the screen of this row even where the
    // recording's header names another size, as in the last row.
    Screen::SetSize(screen.width, screen.height);
    Recording r;
    r.buildId = "test-build";
    r.screenWidth = screen.recordedWidth;
    r.screenHeight = screen.recordedHeight;
    for (int i = 0; i < 600; ++i) {
      RawInputEvent event;
      event.pointer.action = i % 60 == 0 ? PointerAction::Down : PointerAction::Move;
      // x jumps about the full width while y creeps from 0.3 to about 0.72 of the height, giving
      // 600 points that are mostly not round numbers in canvas units.
      event.pointer.position = {static_cast<float>(screen.width) * static_cast<float>((i * 7919) % 1000) / 999.0f,
                                static_cast<float>(screen.height) * (0.3f + 0.0007f * static_cast<float>(i))};
      r.frames.push_back({1000, {FrameRecorder::ToRecorded(event)}});
    }
    DecodedRecording back = DecodeRecording(EncodeRecording(r));
    ASSERT_TRUE(back.recording) << back.error;
    EXPECT_EQ(*back.recording, r);
    for (size_t i = 0; i < r.frames.size(); ++i) {
      const RecordedInput& written = r.frames[i].inputs[0];
      const RecordedInput& read = back.recording->frames[i].inputs[0];
      // Compared by their bits because == would accept -0.0 for 0.0.
      ASSERT_EQ(std::bit_cast<uint64_t>(read.x), std::bit_cast<uint64_t>(written.x)) << i;
      ASSERT_EQ(std::bit_cast<uint64_t>(read.y), std::bit_cast<uint64_t>(written.y)) << i;
    }
    sizes.push_back(EncodeRecording(r).size());
  }
  Screen::SetSize(keptWidth, keptHeight);
  // Entry 2 and the last entry both name a 720x1280 screen in the header, but the last took its
  // pointers at 1000x1400. The limit asks for a quarter more bytes, well short of the expected
  // doubling.
  EXPECT_GT(sizes.back(), sizes[2] * 5 / 4) << "a resized screen's pointers are kept whole";
}

TEST(RecordingFileTest, FrameTicksKeepAHeadlessFrameExactAndRoundAWindowFrame) {
  // A sixtieth of a second is 1000 ticks, so a second is 60,000 and 0.0213 s is 1278. A negative
  // time becomes 0, and a huge one stops at kMaxFrameTicks instead of overflowing.
  EXPECT_EQ(SecondsToTicks(1.0f / 60.0f), 1000u);
  EXPECT_EQ(TicksToSeconds(1000), 1.0f / 60.0f);
  EXPECT_EQ(SecondsToTicks(0.0213f), 1278u);
  EXPECT_EQ(SecondsToTicks(-1), 0u);
  EXPECT_EQ(SecondsToTicks(5), 5 * kTicksPerSecond);
  EXPECT_EQ(SecondsToTicks(1e6f), kMaxFrameTicks);
}

struct BadFile {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> spoil;
};

TEST(RecordingFileTest, ShortLongForeignOrCorruptBytesAreAnError) {
  Recording small = ATenMinuteGame();
  small.frames.resize(300);
  const std::vector<uint8_t> good = EncodeRecording(small);
  // The edits follow the file's prefix of nine bytes: the mark from byte 0, the version in byte 4
  // and the claimed body size in bytes 5 to 8, lowest byte first. The compressed stream comes
  // after it.
  const std::vector<BadFile> cases = {
      {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
      {"another file", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
      {"another format version", [](std::vector<uint8_t>& b) { b[4] += 1; }},
      {"cut in half", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }},
      {"cut to the prefix", [](std::vector<uint8_t>& b) { b.resize(9); }},
      {"a flipped byte in the stream", [](std::vector<uint8_t>& b) { b[b.size() / 2] ^= 0x5a; }},
      {"a body larger than it claims", [](std::vector<uint8_t>& b) { b[5] -= 1; }},
      {"a body of 4 GB claimed", [](std::vector<uint8_t>& b) { b[5] = b[6] = b[7] = b[8] = 0xff; }},
      {"larger than 1 MB", [](std::vector<uint8_t>& b) { b.resize(kMaxRecordingBytes + 1); }},
  };
  for (const BadFile& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.spoil(bytes);
    DecodedRecording d = DecodeRecording(bytes);
    EXPECT_FALSE(d.recording) << c.name;
    EXPECT_FALSE(d.error.empty()) << c.name;
  }
}

TEST(RecordingFileTest, RecordingsPastTheCapsAreRefused) {
  struct Case {
    const char* name;
    std::function<void(Recording&)> change;
  };
  const std::vector<Case> cases = {
      {"more frames than two hours", [](Recording& r) { r.frames.resize(kMaxRecordedFrames + 1, r.frames[0]); }},
      {"a frame with too many inputs",
       [](Recording& r) { r.frames[3].inputs.resize(kMaxInputsPerFrame + 1, r.frames[0].inputs[0]); }},
      {"a finger out of range", [](Recording& r) { r.frames[0].inputs[0].finger = 200; }},
      {"no screen", [](Recording& r) { r.screenWidth = 0; }},
      {"more carried values than a game keeps", [](Recording& r) { r.carried.resize(kMaxCarriedValues + 1); }},
  };
  for (const Case& c : cases) {
    Recording r = ATenMinuteGame();
    // The cut comes before the change, or it would trim the case with too many frames back to 100.
    // Frames 0 and 3 survive it and each hold an input, which the cases index directly.
    r.frames.resize(100);
    c.change(r);
    DecodedRecording d = DecodeRecording(EncodeRecording(r));
    EXPECT_FALSE(d.recording) << c.name;
  }
}

}  // namespace
}  // namespace engine
