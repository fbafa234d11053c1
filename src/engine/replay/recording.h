#pragma once
// One recorded game: what is needed to play it again (the build, the seed, the mode, the stored
// records the game read at its start, each frame's length and input) and what it claimed to end
// with. Stored as a small versioned binary, compressed in the zlib format:
//
//   "PLRP", version byte, uncompressed size (u32 LE), zlib stream of the body
//
// A recording is outside input (the rank service replays what players send), so the reader
// checks every length against caps and against what is left, and answers with an error, never a
// crash, for a file that is short, long or corrupt.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Frame lengths are kept in ticks of 1/60000 s: a headless 1/60 s frame is exactly 1000 ticks, a
// window frame is rounded to the tick before the game sees it, so a replayed frame lasts to the bit
// what the recorded one did.
inline constexpr uint32_t kTicksPerSecond = 60000;
// A window that slept on a still screen lives through the whole sleep in one frame; a minute at most.
inline constexpr uint32_t kMaxFrameTicks = 60 * kTicksPerSecond;
uint32_t SecondsToTicks(float seconds);
float TicksToSeconds(uint32_t ticks);

// Where in the frame the game began: a replay starts its game at the same point of its first frame.
enum class FramePhase : uint8_t { Input, Update, Tasks, Tweens, LateUpdate, EndOfFrame };

// Pointer positions in the canvas's reference units, so a window of any size records the same game.
constexpr double kRecordedCanvasWidth = 1080, kRecordedCanvasHeight = 1920;

struct RecordedInput {
  enum class Kind : uint8_t { Down, Move, Up, KeyDown, KeyUp };
  Kind kind = Kind::Down;
  uint8_t finger = 0;
  double x = 0, y = 0;
  bool operator==(const RecordedInput&) const = default;
};

struct RecordedFrame {
  uint32_t ticks = 0;
  std::vector<RecordedInput> inputs;
  bool operator==(const RecordedFrame&) const = default;
};

// How the game ended, or where it stood when the player left it.
struct RecordingResult {
  bool decided = false;  // lost or won, rather than left
  int64_t score = 0;
  int64_t merges = 0;
  int64_t drops = 0;
  uint64_t boardDigest = 0;
  uint32_t frames = 0;  // frames from the start to the end or the leaving
  bool operator==(const RecordingResult&) const = default;
};

// A stored record the game read when the game began (skins, the saved board, unlocked levels).
struct RecordedSetting {
  std::string key;
  bool isInt = false;
  std::string value;
  bool operator==(const RecordedSetting&) const = default;
};

struct Recording {
  std::string buildId;
  uint64_t seed = 0;
  uint8_t mode = 0;
  int32_t level = 0;
  int32_t screenWidth = 0, screenHeight = 0;
  FramePhase startPhase = FramePhase::Input;
  // How the game was started, for the replay to start it the same way; the game's own numbering.
  uint8_t startPath = 0;
  // The game's clocks and the physics' unstepped time when the game began.
  double time = 0, unscaledTime = 0, timeScale = 1, physicsPending = 0;
  int64_t frameCount = 0;
  std::vector<RecordedSetting> settings;
  // What the game took over from the game before it in the same run, in the game's own order.
  std::vector<double> carried;
  RecordingResult result;
  std::vector<RecordedFrame> frames;
  bool operator==(const Recording&) const = default;
};

inline constexpr size_t kMaxRecordingBytes = 1 << 20;
inline constexpr size_t kMaxRecordingBodyBytes = 16 << 20;
// Two hours at 60 frames a second.
inline constexpr size_t kMaxRecordedFrames = 2 * 3600 * 60;
inline constexpr size_t kMaxInputsPerFrame = 256;
inline constexpr size_t kMaxCarriedValues = 16;

std::vector<uint8_t> EncodeRecording(const Recording& recording);

struct DecodedRecording {
  std::optional<Recording> recording;
  std::string error;
};
DecodedRecording DecodeRecording(std::span<const uint8_t> bytes);

}  // namespace engine
