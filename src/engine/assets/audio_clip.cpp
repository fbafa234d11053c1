/*
 * Reads the shape of a WAV or Ogg Vorbis file from its headers without decoding any sound. Decode
 * sends Ogg data to DecodeOgg and walks a WAV chunk by chunk until it has both format and data
 * length. Both ways end in the make lambda, which moves the bytes, or the means to read them
 * later, into the clip. A clip made from a file's head holds no bytes until Bytes first fetches
 * the whole file. A failed decode returns null and says why in error.
 */
#include "engine/assets/audio_clip.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <optional>

#include "engine/app/log.h"

namespace engine {
namespace {

constexpr uint16_t kPcmFormat = 1;
constexpr int kMaxChannels = 8;
constexpr uint32_t kMaxFrequency = 384000;

// Both formats store numbers low byte first; building them bytewise works for any host order and
// alignment. The bytes 44 AC (hex) give 0xAC44, 44100.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
// Reads four bytes unchecked, so callers make sure beforehand that they exist.
bool IsTag(const uint8_t* p, std::string_view tag) { return std::string_view(reinterpret_cast<const char*>(p), 4) == tag; }

uint64_t U64(const uint8_t* p) { return U32(p) | static_cast<uint64_t>(U32(p + 4)) << 32; }

// An Ogg page starts with "OggS", version 0, a header type, the granule position, the stream's
// serial, the page number, a checksum and the segment count; the segment sizes follow.
constexpr size_t kOggPageHeader = 27;

bool IsOggPage(const std::vector<uint8_t>& b, size_t at) {
  // The size test must come first; once it passes, all 27 fixed header bytes can be read.
  return at + kOggPageHeader <= b.size() && IsTag(&b[at], "OggS") && b[at + 4] == 0;
}

// Vorbis: the first page holds the identification header; the last page's granule position is the
// number of sample frames in the stream.
std::shared_ptr<AudioClip> DecodeOgg(AssetFile& file, std::string& error, auto make) {
  const std::vector<uint8_t>& b = file.bytes;
  size_t segments = b[26];
  // The packet follows the segment table: with one segment it starts at 28, which puts the channel
  // count at 39 and the rate at 40.
  size_t packet = kOggPageHeader + segments;
  constexpr std::string_view kVorbisId = "\x01vorbis";
  // The sum covers the 7-byte id, 4 bytes of version, 1 of channels and 4 of rate.
  if (packet + 7 + 4 + 1 + 4 > b.size() ||
      std::string_view(reinterpret_cast<const char*>(&b[packet]), kVorbisId.size()) != kVorbisId) {
    error = "the Ogg file holds no Vorbis stream (no identification header on its first page)";
    return nullptr;
  }
  uint32_t serial = U32(&b[14]);
  int channels = b[packet + 11];
  uint32_t frequency = U32(&b[packet + 12]);
  if (channels < 1 || channels > kMaxChannels || frequency < 1 || frequency > kMaxFrequency) {
    error = fmt::format("the Vorbis header is inconsistent: {} channels, {} Hz", channels, frequency);
    return nullptr;
  }
  // Searches backwards from the last place a page header fits. The start cannot wrap, as Decode
  // has already found a page at 0. Pages with another serial belong to other streams and are
  // passed over.
  for (size_t at = b.size() - kOggPageHeader + 1; at-- > 0;) {
    if (!IsOggPage(b, at) || U32(&b[at + 14]) != serial) continue;
    if ((b[at + 5] & 0x04) == 0) break;  // the last page found is not the stream's end
    uint64_t granule = U64(&b[at + 6]);
    // Also catches the all-ones position, which Ogg uses for a page on which no packet ends.
    if (granule > static_cast<uint64_t>(INT64_MAX)) break;
    return make(channels, static_cast<int>(frequency), static_cast<int64_t>(granule));
  }
  error = "the Ogg file is cut short: its stream has no last page";
  return nullptr;
}

struct Format {
  uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
  uint32_t frequency = 0;
};

}  // namespace

std::span<const std::string_view> AudioClip::Extensions() {
  static constexpr std::array<std::string_view, 2> kExtensions{".wav", ".ogg"};
  return kExtensions;
}

const std::vector<uint8_t>& AudioClip::Bytes() const {
  if (readFull_) {
    std::optional<std::vector<uint8_t>> full = readFull_();
    // Dropped whatever the outcome, so a failed read is logged once and later calls return the
    // empty bytes.
    readFull_ = nullptr;
    if (full)
      bytes_ = std::move(*full);
    else
      Log::Error("cannot read the sound of {}", Path());
  }
  return bytes_;
}

std::shared_ptr<AudioClip> AudioClip::Decode(AssetFile file, std::string& error) {
  // The whole file after all: an Ogg stream's length is on its last page, and a WAV's chunks may
  // run past the head.
  auto readWhole = [&file, &error] {
    std::optional<std::vector<uint8_t>> full = file.readFull();
    file.readFull = nullptr;
    if (full)
      file.bytes = std::move(*full);
    else
      error = "the file could not be read again";
    return full.has_value();
  };
  // An Ogg head is replaced by the whole file before anything is parsed, because DecodeOgg looks
  // for the last page at the end of bytes.
  if (file.IsHead() && IsOggPage(file.bytes, 0) && !readWhole()) return nullptr;
  const std::vector<uint8_t>& b = file.bytes;
  auto make = [&file](int channels, int frequency, int64_t samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->bytes_ = std::move(file.bytes);
    clip->readFull_ = std::move(file.readFull);
    // The head alone is no playable file, so it is dropped and Bytes reads everything.
    if (clip->readFull_) clip->bytes_.clear();
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->samples_ = samples;
    return clip;
  };
  if (IsOggPage(b, 0)) return DecodeOgg(file, error, make);
  if (b.size() < 12 || !IsTag(&b[0], "RIFF") || !IsTag(&b[8], "WAVE")) {
    error = "not a WAV file (no RIFF/WAVE header) and not an Ogg file";
    return nullptr;
  }
  std::optional<Format> format;
  std::optional<uint32_t> dataBytes;
  // Chunks follow the header, each an id, a length and its bytes, padded to an even length.
  for (size_t at = 12; !(format && dataBytes);) {
    // Chunks are measured against the whole file even when only its head is here, so a long data
    // chunk is not taken for a cut one.
    size_t size = file.IsHead() ? static_cast<size_t>(file.fullSize) : b.size();
    if (at + 8 > size) break;
    // A chunk whose id, length or (for the format) body lies past the head.
    if (at + 8 + 16 > b.size() && file.IsHead()) {
      if (!readWhole()) return nullptr;
      // Parses the same chunk again; readWhole has cleared readFull, so IsHead is now false and
      // this branch is not taken twice.
      continue;
    }
    uint32_t length = U32(&b[at + 4]);
    size_t body = at + 8;
    // body is at most size after the test above, so the subtraction cannot wrap.
    if (length > size - body) {
      error = fmt::format("the WAV file is cut short: its '{}' chunk wants {} bytes, {} are left",
                          std::string_view(reinterpret_cast<const char*>(&b[at]), 4), length, size - body);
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
    // A chunk at 12 with 5 bytes has its body at 20 and is padded by one, so the next starts at
    // 26.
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
  // The range checks keep the rate within int and the block size above zero for the division
  // below. 16-bit stereo must have 4 bytes per frame.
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
  // 176400 data bytes at 4 bytes per frame are 44100 frames, one second at 44100 Hz.
  return make(format->channels, static_cast<int>(format->frequency), *dataBytes / format->blockAlign);
}

}  // namespace engine
