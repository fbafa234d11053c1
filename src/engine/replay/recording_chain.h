#pragma once
// A game played in parts: each time the player left it (Home, the background, a closed window) and
// came back to the saved board, a new recording began from that board. The parts go up together,
// so the rank service can replay the first from a fresh start and check that each later part
// starts from the very board the one before it left.
//
//   "PLRC", version byte, part count (varint), then each part: its length (varint) and its bytes,
//   a whole recording ("PLRP...") as EncodeRecording writes it
//
// A single recording ("PLRP...") reads as a chain of one part, so files and uploads made before
// there were chains read as they always did. The reader bounds the parts, the bytes and the bodies
// the parts claim before it decodes any of them.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/replay/recording.h"

namespace engine {

// A game left and continued more often than this is no longer checked part by part.
inline constexpr size_t kMaxChainParts = 32;

// The parts, oldest first, each as EncodeRecording wrote it. One part is written as it is.
std::vector<uint8_t> EncodeRecordingChain(const std::vector<std::vector<uint8_t>>& parts);
// The bytes a chain of these parts takes.
size_t RecordingChainBytes(const std::vector<std::vector<uint8_t>>& parts);

struct DecodedRecordingChain {
  std::vector<Recording> parts;  // empty when the bytes cannot be read
  std::string error;
};
DecodedRecordingChain DecodeRecordingChain(std::span<const uint8_t> bytes);

}  // namespace engine
