/*
 * Packs the parts of one game into a byte chain and unpacks it again. Decoding a chain takes two
 * passes: the first walks the length prefixes, slices the input into views and adds up the claimed
 * body sizes; the second hands each view to DecodeRecording. A failure in either pass gives an
 * error and no parts. The sizing function mirrors the encoder's layout, so the two must change
 * together.
 */
#include "engine/replay/recording_chain.h"

#include <cstring>

#include "engine/replay/varint.h"

namespace engine {
namespace {

constexpr char kMagic[4] = {'P', 'L', 'R', 'C'};
constexpr char kRecordingMagic[4] = {'P', 'L', 'R', 'P'};
constexpr uint8_t kVersion = 1;
// A recording's prefix: its magic, its version and the size of its body (u32 LE).
constexpr size_t kRecordingPrefixBytes = 9;

// Must agree with AppendVarint, one byte for each group of seven bits: 300 is above 127, shifts
// down to 2 and so takes two bytes, while 0 still takes one.
size_t VarintBytes(uint64_t v) {
  size_t n = 1;
  for (; v >= 0x80; v >>= 7) ++n;
  return n;
}

// Reads bytes 5 to 8, low byte first, so 0, 1, 0, 0 gives 256. The part must hold at least
// kRecordingPrefixBytes, which the caller checks first.
uint32_t ClaimedBodyBytes(std::span<const uint8_t> part) {
  uint32_t size = 0;
  for (int i = 0; i < 4; ++i) size |= static_cast<uint32_t>(part[5 + i]) << (8 * i);
  return size;
}

}  // namespace

size_t RecordingChainBytes(const std::vector<std::vector<uint8_t>>& parts) {
  if (parts.size() == 1) return parts[0].size();
  size_t total = sizeof(kMagic) + 1 + VarintBytes(parts.size());
  for (const std::vector<uint8_t>& part : parts) total += VarintBytes(part.size()) + part.size();
  return total;
}

std::vector<uint8_t> EncodeRecordingChain(const std::vector<std::vector<uint8_t>>& parts) {
  if (parts.size() == 1) return parts[0];
  std::vector<uint8_t> out(kMagic, kMagic + sizeof(kMagic));
  out.reserve(RecordingChainBytes(parts));
  out.push_back(kVersion);
  AppendVarint(out, parts.size());
  for (const std::vector<uint8_t>& part : parts) {
    AppendVarint(out, part.size());
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

DecodedRecordingChain DecodeRecordingChain(std::span<const uint8_t> bytes) {
  if (bytes.size() > kMaxRecordingBytes) return {{}, "the recording is larger than 1 MB"};
  if (bytes.size() >= sizeof(kRecordingMagic) && std::memcmp(bytes.data(), kRecordingMagic, 4) == 0) {
    DecodedRecording single = DecodeRecording(bytes);
    if (!single.recording) return {{}, single.error};
    DecodedRecordingChain chain;
    chain.parts.push_back(std::move(*single.recording));
    return chain;
  }
  // The length test comes first, so both the magic and the version byte after it lie within the
  // input.
  if (bytes.size() < sizeof(kMagic) + 1 || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0)
    return {{}, "this is not a recording"};
  if (bytes[4] != kVersion) return {{}, "the chain of recordings is of another format version"};
  size_t at = sizeof(kMagic) + 1;
  uint64_t count = 0;
  if (!TakeVarint(bytes, at, count) || count == 0) return {{}, "the chain's part count is unreadable"};
  if (count > kMaxChainParts)
    return {{}, "the chain has " + std::to_string(count) + " parts, more than " + std::to_string(kMaxChainParts)};
  // Every part is sized and its claimed body added up before any is decompressed, so a chain of
  // parts that each stay within a recording's caps cannot take more memory than one recording may.
  std::vector<std::span<const uint8_t>> parts;
  uint64_t bodies = 0;
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t length = 0;
    // Comparing with what is left, rather than adding the length to the position, keeps a huge
    // length from wrapping around.
    if (!TakeVarint(bytes, at, length) || length > bytes.size() - at)
      return {{}, "part " + std::to_string(i + 1) + " of the chain is cut short"};
    std::span<const uint8_t> part = bytes.subspan(at, length);
    at += length;
    if (part.size() < kRecordingPrefixBytes)
      return {{}, "part " + std::to_string(i + 1) + " of the chain is not a recording"};
    // At most kMaxChainParts 32-bit sizes are added, so the 64-bit sum cannot overflow.
    bodies += ClaimedBodyBytes(part);
    parts.push_back(part);
  }
  if (at != bytes.size()) return {{}, "the chain has bytes after its last part"};
  if (bodies > kMaxRecordingBodyBytes) return {{}, "the chain's parts claim bodies too large"};
  DecodedRecordingChain chain;
  for (size_t i = 0; i < parts.size(); ++i) {
    DecodedRecording part = DecodeRecording(parts[i]);
    // One unreadable part refuses the whole chain, including the parts already decoded.
    if (!part.recording) return {{}, "part " + std::to_string(i + 1) + " of the chain: " + part.error};
    chain.parts.push_back(std::move(*part.recording));
  }
  return chain;
}

}  // namespace engine
