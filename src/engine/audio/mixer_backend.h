#pragma once
// Sound through SDL_mixer. A short clip (an effect) plays on a mixer channel from a chunk decoded
// whole from the clip's bytes; channels are added when all are busy, so effects are never refused.
// A long clip (the music) is streamed instead through the mixer's one music stream, decoded bit by
// bit as it sounds: decoding half a minute of music whole held start-up back by tens of
// milliseconds, and on a phone's browser by more. Only one long clip sounds at a time; starting
// another ends the first. What is prepared for a clip is kept while the clip lives.
//
// A machine without a sound card (a server, CI) cannot open the device; the backend then opens
// SDL's dummy driver, which consumes the sound at the pace of a real device, so the game runs and
// times its sounds as usual, silently.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/voice_clock.h"
#include "engine/scene/object.h"

struct Mix_Chunk;
struct _Mix_Music;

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

  // Either a chunk decoded whole or a stream over a copy of the clip's file. The stream keeps its
  // own copy because the device's thread reads it while it plays, which may be after the clip is
  // gone and before the next Update frees the stream.
  struct Prepared {
    std::weak_ptr<detail::Life> clip;  // it goes when its clip is destroyed
    Mix_Chunk* chunk = nullptr;
    _Mix_Music* music = nullptr;
    std::vector<uint8_t> streamed;  // moved with the entry, so its bytes stay where the stream reads
  };
  // The music stream's voice has no channel.
  static constexpr int kMusicStream = -1;
  struct Voice {
    int channel = kMusicStream;
    detail::VoiceClock clock;
  };

  const Prepared* PreparedFor(const AudioClip& clip);
  static void Free(const Prepared& prepared);
  VoiceId PlayOnChannel(const AudioClip& clip, Mix_Chunk* chunk, float volume, Looping looping);
  VoiceId PlayStreamed(const AudioClip& clip, _Mix_Music* music, float volume, Looping looping);
  int FreeChannel();
  // The voice while it still owns its channel (or the music stream) and that has not run out.
  const Voice* Live(VoiceId voice) const;
  bool Sounding(const Voice& voice) const;

  std::string driver_;
  std::string name_;
  std::unordered_map<const AudioClip*, Prepared> prepared_;
  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<VoiceId> channelOwner_;  // by mixer channel: the voice that played on it last
  VoiceId musicOwner_ = 0;             // the voice that played on the music stream last
};

}  // namespace engine
