#pragma once
// A sound as shipped: the bytes of a 16-bit PCM WAV file, or of an Ogg Vorbis file (the browser
// build's music, which would be most of its download as WAV), with its shape read from the headers
// so the silent audio backend can still tell how long a clip plays. Our sounds are made by our own
// generator, so any other format is a packaging mistake and fails the load with the reason.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  // The whole file, headers included, as the mixer wants it.
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  // Seconds of sound.
  float Length() const { return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0; }
  int Channels() const { return channels_; }
  // Sample frames per second.
  int Frequency() const { return frequency_; }
  // Sample frames (one sample per channel each).
  int64_t Samples() const { return samples_; }

  static std::span<const std::string_view> Extensions();
  // Takes the file over: the music is megabytes, and the clip keeps its bytes for the mixer.
  static std::shared_ptr<AudioClip> Decode(AssetFile file, std::string& error);

 private:
  std::vector<uint8_t> bytes_;
  int channels_ = 0;
  int frequency_ = 0;
  int64_t samples_ = 0;
};

}  // namespace engine
