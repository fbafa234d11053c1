#pragma once
// Small packaged files made on the spot for the asset tests: WAVs of a chosen shape, PNGs of a
// chosen size, and a scratch folder on disk.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/bitmap.h"

namespace engine::testing_files {

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "assets-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path); }

  void Write(const std::string& name, std::string_view bytes) const {
    std::filesystem::path file = path / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

inline void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v & 0xff);
  out.push_back((v >> 8) & 0xff);
}
inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xffff);
  PutU16(out, v >> 16);
}
inline void PutTag(std::vector<uint8_t>& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }

struct WavShape {
  int channels = 1;
  int frequency = 22050;
  int frames = 0;
  int bits = 16;
  int formatTag = 1;
  // A chunk of odd length before the data, as some editors write; it must be skipped with its pad byte.
  bool oddChunkBeforeData = false;
};

inline std::vector<uint8_t> MakeWav(const WavShape& shape) {
  const int blockAlign = shape.channels * shape.bits / 8;
  const uint32_t dataBytes = static_cast<uint32_t>(shape.frames * blockAlign);
  std::vector<uint8_t> chunks;
  PutTag(chunks, "fmt ");
  PutU32(chunks, 16);
  PutU16(chunks, shape.formatTag);
  PutU16(chunks, shape.channels);
  PutU32(chunks, shape.frequency);
  PutU32(chunks, shape.frequency * blockAlign);
  PutU16(chunks, blockAlign);
  PutU16(chunks, shape.bits);
  if (shape.oddChunkBeforeData) {
    PutTag(chunks, "LIST");
    PutU32(chunks, 3);
    PutTag(chunks, "abc");
    chunks.push_back(0);  // pad byte
  }
  PutTag(chunks, "data");
  PutU32(chunks, dataBytes);
  for (uint32_t i = 0; i < dataBytes; ++i) chunks.push_back(static_cast<uint8_t>(i * 7));
  std::vector<uint8_t> wav;
  PutTag(wav, "RIFF");
  PutU32(wav, static_cast<uint32_t>(4 + chunks.size()));
  PutTag(wav, "WAVE");
  wav.insert(wav.end(), chunks.begin(), chunks.end());
  return wav;
}

// A PNG of the given size, filled with one colour, as the build would ship it.
inline std::vector<uint8_t> MakePng(int width, int height, uint8_t r = 200, uint8_t g = 40, uint8_t b = 90) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = bitmap.Pixel(x, y);
      p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    }
  TempDir dir;
  std::string file = (dir.path / "p.png").string();
  std::string error;
  EXPECT_TRUE(WritePng(bitmap, file, &error)) << error;
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string AsText(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace engine::testing_files
