#pragma once
// A sound as shipped: the bytes of a 16-bit PCM WAV file, or of an Ogg Vorbis file (the browser
// build's music, which would be most of its download as WAV), with its shape read from the headers
// so the silent audio backend can still tell how long a clip plays. Our sounds are made by our own
// generator, so any other format is a packaging mistake and fails the load with the reason.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  // A WAV clip loaded by Resources knows its shape from the file's head and reads its sound only
  // when first asked for it: the music is megabytes, and a run without a sound device (headless)
  // never plays it.
  static constexpr size_t kHeadBytes = 4096;

  // The whole file, headers included, as the mixer wants it; read now if it was not yet. Empty,
  // with an error logged, when the file can no longer be read.
  const std::vector<uint8_t>& Bytes() const;
  // Seconds of sound.
  float Length() const { return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0; }
  int Channels() const { return channels_; }
  // Sample frames per second.
  int Frequency() const { return frequency_; }
  // Sample frames (one sample per channel each).
  int64_t Samples() const { return samples_; }

  static std::span<const std::string_view> Extensions();
  // Takes the file over, or the file's head and the way to read the rest (AssetFile::IsHead).
  static std::shared_ptr<AudioClip> Decode(AssetFile file, std::string& error);

 private:
  mutable std::vector<uint8_t> bytes_;
  mutable std::function<std::optional<std::vector<uint8_t>>()> readFull_;
  int channels_ = 0;
  int frequency_ = 0;
  int64_t samples_ = 0;
};

}  // namespace engine
