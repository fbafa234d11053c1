/*
 * Sets the level of a synthesised clip and turns it into a WAV file. NormalizePeak changes the
 * samples in place; WriteWav has EncodeWav build the whole file in memory, then writes those bytes
 * in one go. Numbers are appended low byte first through the Put helpers, as RIFF needs, whatever
 * the machine's own order.
 */
#include "sound_gen/clip.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "sound_gen/dsp.h"

namespace plumora::sound_gen {
namespace {

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xff));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xffff);
  PutU16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

void NormalizePeak(Clip& clip, double peakDb) {
  float peak = 0;
  for (float s : clip.samples) peak = std::max(peak, std::abs(s));
  // A silent or empty clip has no peak to divide by and stays as it is.
  if (peak <= 0) return;
  float gain = Decibels(peakDb) / peak;
  for (float& s : clip.samples) s *= gain;
}

std::vector<uint8_t> EncodeWav(const Clip& clip) {
  const uint32_t blockAlign = static_cast<uint32_t>(clip.channels) * 2;
  const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36.
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, static_cast<uint32_t>(clip.channels));
  PutU32(out, kRate);
  PutU32(out, kRate * blockAlign);
  PutU16(out, blockAlign);
  PutU16(out, 16);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (float s : clip.samples) {
    // Clamping comes first: 1.2 would scale to about 39321, past the 16-bit range; clamped, it
    // becomes 32767.
    long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    PutU16(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v))));
  }
  return out;
}

bool WriteWav(const std::filesystem::path& folder, const Clip& clip, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot make the folder " + folder.string() + ": " + ec.message();
    return false;
  }
  std::filesystem::path file = folder / (clip.name + ".wav");
  std::vector<uint8_t> bytes = EncodeWav(clip);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open shows here too, since writing to a failed stream leaves it failed.
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace plumora::sound_gen
