// libFuzzer target of the game recording reader and of the chain of recordings a continued game
// goes up as. Any bytes must read as a recording (or a chain) or as a clear error, never crash. The
// first byte chooses what the rest is:
//   odd           a body behind a good prefix, compressed here, so the fuzzer reaches the fields;
//   even, bit 1   a whole chain (or a single recording, which reads as a chain of one);
//   even          a whole recording file, prefix included.
// Whatever reads must write out and read back to the same recording or parts.
#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine/replay/recording.h"
#include "engine/replay/recording_chain.h"

namespace {

std::vector<uint8_t> BehindAGoodPrefix(std::span<const uint8_t> body) {
  std::vector<uint8_t> file = {'P', 'L', 'R', 'P', 1};
  for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<uint8_t>(body.size() >> shift));
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
  size_t at = file.size();
  file.resize(at + libdeflate_zlib_compress_bound(compressor, body.size()));
  file.resize(at + libdeflate_zlib_compress(compressor, body.data(), body.size(), file.data() + at, file.size() - at));
  libdeflate_free_compressor(compressor);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::span<const uint8_t> rest(data + 1, size - 1);
  if (!(data[0] & 1) && (data[0] & 2)) {
    engine::DecodedRecordingChain chain = engine::DecodeRecordingChain(rest);
    if (chain.parts.empty()) {
      if (chain.error.empty()) std::abort();
      return 0;
    }
    std::vector<std::vector<uint8_t>> parts;
    for (const engine::Recording& part : chain.parts) parts.push_back(engine::EncodeRecording(part));
    engine::DecodedRecordingChain again = engine::DecodeRecordingChain(engine::EncodeRecordingChain(parts));
    if (!again.error.empty() || again.parts != chain.parts) std::abort();
    return 0;
  }
  std::vector<uint8_t> file = (data[0] & 1) ? BehindAGoodPrefix(rest) : std::vector<uint8_t>(rest.begin(), rest.end());
  engine::DecodedRecording decoded = engine::DecodeRecording(file);
  if (!decoded.recording) {
    if (decoded.error.empty()) std::abort();
    return 0;
  }
  engine::DecodedRecording again = engine::DecodeRecording(engine::EncodeRecording(*decoded.recording));
  // NaN never passes the reader, so equal recordings compare equal.
  if (!again.recording || !(*again.recording == *decoded.recording)) std::abort();
  return 0;
}
