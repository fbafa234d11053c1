#pragma once
// Plays a recorded game again, headless and as fast as it runs, and compares how it ends with
// what the recording claims. The replay boots the game of this build on an empty in-memory store,
// restores the records the game read at its start, starts the recorded mode and level at the
// recorded point of the first frame with the recorded seed, and feeds each frame's length and input.
//
// Owns an engine of its own for the replay: call it while no other engine runs.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/replay/recording.h"

namespace plumora {

struct ReplayVerdict {
  enum class Kind { Match, Mismatch, Unusable };
  Kind kind = Kind::Unusable;
  engine::RecordingResult claimed;
  engine::RecordingResult replayed;
  std::string error;  // why a recording is unusable, or where a chain breaks
  std::string part;   // in a chain, the part the verdict is about ("part 2 of 3")
};

ReplayVerdict VerifyRecording(const engine::Recording& recording);
// A game played in parts (see recording_chain.h): the first part from a fresh start, then each
// later one only if the board it starts from is, byte for byte, the board the replay of the part
// before saved when that part was left. The verdict of the first part that fails, or of the last.
ReplayVerdict VerifyRecordingChain(const std::vector<engine::Recording>& parts);
// A single recording or a chain of them.
ReplayVerdict VerifyRecordingBytes(std::span<const uint8_t> bytes);
ReplayVerdict VerifyRecordingFile(const std::filesystem::path& path);

// "match: score 1234, merges 210, drops 260, frames 18750, board 9f3a…" and, on a mismatch, the
// claimed result beside the replayed one.
std::string FormatVerdict(const ReplayVerdict& verdict);

}  // namespace plumora
