#include "engine/assets/audio_clip.h"

#include <fmt/format.h>

#include <array>
#include <optional>

namespace engine {
namespace {

constexpr uint16_t kPcmFormat = 1;
constexpr int kMaxChannels = 8;
constexpr uint32_t kMaxFrequency = 384000;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
bool IsTag(const uint8_t* p, std::string_view tag) { return std::string_view(reinterpret_cast<const char*>(p), 4) == tag; }

struct Format {
  uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
  uint32_t frequency = 0;
};

}  // namespace

std::span<const std::string_view> AudioClip::Extensions() {
  static constexpr std::array<std::string_view, 1> kExtensions{".wav"};
  return kExtensions;
}

std::shared_ptr<AudioClip> AudioClip::Decode(AssetFile file, std::string& error) {
  const std::vector<uint8_t>& b = file.bytes;
  if (b.size() < 12 || !IsTag(&b[0], "RIFF") || !IsTag(&b[8], "WAVE")) {
    error = "not a WAV file (no RIFF/WAVE header)";
    return nullptr;
  }
  std::optional<Format> format;
  std::optional<uint32_t> dataBytes;
  // Chunks follow the header, each an id, a length and its bytes, padded to an even length.
  for (size_t at = 12; at + 8 <= b.size() && !(format && dataBytes);) {
    uint32_t length = U32(&b[at + 4]);
    size_t body = at + 8;
    if (length > b.size() - body) {
      error = fmt::format("the WAV file is cut short: its '{}' chunk wants {} bytes, {} are left",
                          std::string_view(reinterpret_cast<const char*>(&b[at]), 4), length, b.size() - body);
      return nullptr;
    }
    if (IsTag(&b[at], "fmt ")) {
      if (length < 16) {
        error = "the WAV format chunk is too short";
        return nullptr;
      }
      format = Format{.tag = U16(&b[body]), .channels = U16(&b[body + 2]), .blockAlign = U16(&b[body + 12]),
                      .bits = U16(&b[body + 14]), .frequency = U32(&b[body + 4])};
    } else if (IsTag(&b[at], "data")) {
      dataBytes = length;
    }
    at = body + length + (length & 1);
  }
  if (!format || !dataBytes) {
    error = format ? "the WAV file has no data chunk" : "the WAV file has no format chunk";
    return nullptr;
  }
  if (format->tag != kPcmFormat || format->bits != 16) {
    error = fmt::format("only 16-bit PCM WAV is supported; this file has format {} with {} bits per sample",
                        format->tag, format->bits);
    return nullptr;
  }
  if (format->channels < 1 || format->channels > kMaxChannels || format->frequency < 1 ||
      format->frequency > kMaxFrequency || format->blockAlign != format->channels * 2) {
    error = fmt::format("the WAV header is inconsistent: {} channels, {} Hz, {} bytes per frame", format->channels,
                        format->frequency, format->blockAlign);
    return nullptr;
  }
  if (*dataBytes % format->blockAlign != 0) {
    error = fmt::format("the WAV data ({} bytes) is not a whole number of {}-byte frames", *dataBytes,
                        format->blockAlign);
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->bytes_ = std::move(file.bytes);
  clip->channels_ = format->channels;
  clip->frequency_ = static_cast<int>(format->frequency);
  clip->samples_ = *dataBytes / format->blockAlign;
  return clip;
}

}  // namespace engine
