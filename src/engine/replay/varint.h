#pragma once
// Unsigned numbers as the recording files write them: seven bits a byte, low bits first, the high
// bit set on every byte but the last, so small numbers take one byte.
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

inline void AppendVarint(std::vector<uint8_t>& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<uint8_t>(v));
}

// Reads one at `at` and moves past it; false when the bytes end first or it runs past 64 bits.
inline bool TakeVarint(std::span<const uint8_t> bytes, size_t& at, uint64_t& v) {
  v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (at >= bytes.size()) return false;
    uint8_t b = bytes[at++];
    v |= static_cast<uint64_t>(b & 0x7f) << shift;
    if (!(b & 0x80)) return true;
  }
  return false;
}

}  // namespace engine
