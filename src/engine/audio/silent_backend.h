#pragma once
// The backend of headless runs and tests: nothing is heard, but every voice keeps its clock, so a
// clip "plays" exactly as long as it would on a speaker and pools recycle their channels the same.
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/voice_clock.h"

namespace engine {

class SilentBackend final : public AudioBackend {
 public:
  VoiceId Play(const AudioClip& clip, float volume, Looping looping) override;
  void Stop(VoiceId voice) override { voices_.erase(voice); }
  void SetPaused(VoiceId voice, bool paused) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  bool IsPaused(VoiceId voice) const override;
  float Time(VoiceId voice) const override;
  float Volume(VoiceId voice) const override;
  void Update(float realDelta) override;
  std::string_view Name() const override { return "silent"; }

  // The voices that are not over, oldest first: what a speaker would be playing now.
  std::vector<VoiceId> Voices() const;

 private:
  struct Voice {
    detail::VoiceClock clock;
    float volume = 1;
  };
  const Voice* Find(VoiceId voice) const;

  std::unordered_map<VoiceId, Voice> voices_;
};

}  // namespace engine
