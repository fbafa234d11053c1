#pragma once
// Recording files for the tests that play them: read and written whole, and the same game
// claimed by another build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/replay/recording.h"

namespace plumora::testing {

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The recording in `bytes` as a build with another id would have written it.
inline std::string OfAnotherBuild(const std::string& bytes) {
  engine::DecodedRecording decoded =
      engine::DecodeRecording({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  EXPECT_TRUE(decoded.recording) << decoded.error;
  engine::Recording r = decoded.recording.value_or(engine::Recording{});
  r.buildId += "-other";
  std::vector<uint8_t> other = engine::EncodeRecording(r);
  return {other.begin(), other.end()};
}

}  // namespace plumora::testing
