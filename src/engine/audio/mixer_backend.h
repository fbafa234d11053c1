#pragma once
// Sound through SDL_mixer. Every voice, music included, is a mixer channel playing a chunk decoded
// from the clip's WAV bytes; channels are added when all are busy, so effects are never refused.
// Chunks are kept per clip while the clip lives.
//
// A machine without a sound card (a server, CI) cannot open the device; the backend then opens
// SDL's dummy driver, which consumes the sound at the pace of a real device, so the game runs and
// times its sounds as usual, silently.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/voice_clock.h"
#include "engine/scene/object.h"

struct Mix_Chunk;

namespace engine {

class MixerBackend final : public AudioBackend {
 public:
  // Opens the sound device, or SDL's dummy driver when that fails (with a warning naming the
  // reason). Empty, with both reasons in `error`, when not even the dummy driver opens.
  static std::unique_ptr<MixerBackend> Open(std::string& error);
  ~MixerBackend() override;
  MixerBackend(const MixerBackend&) = delete;
  MixerBackend& operator=(const MixerBackend&) = delete;

  VoiceId Play(const AudioClip& clip, float volume, Looping looping) override;
  void Stop(VoiceId voice) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  bool IsPaused(VoiceId voice) const override;
  float Time(VoiceId voice) const override;
  float Volume(VoiceId voice) const override;
  void Update(float realDelta) override;
  std::string_view Name() const override { return name_; }

  // The SDL audio driver in use: "pulseaudio", "alsa", "dummy".
  const std::string& Driver() const { return driver_; }

 private:
  explicit MixerBackend(std::string driver);

  struct Chunk {
    std::weak_ptr<detail::Life> clip;  // the chunk goes when its clip is destroyed
    Mix_Chunk* chunk = nullptr;
  };
  struct Voice {
    int channel = -1;
    detail::VoiceClock clock;
  };

  Mix_Chunk* ChunkFor(const AudioClip& clip);
  int FreeChannel();
  // The voice while it still owns its channel and the channel has not run out.
  const Voice* Live(VoiceId voice) const;

  std::string driver_;
  std::string name_;
  std::unordered_map<const AudioClip*, Chunk> chunks_;
  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<VoiceId> channelOwner_;  // by mixer channel: the voice that played on it last
};

}  // namespace engine
