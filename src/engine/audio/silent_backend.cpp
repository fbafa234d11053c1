/*
 * Imitates playback with nothing but a clock and a volume for each voice. Play adds an entry,
 * Update moves the clocks on and erases voices whose clip has run out, and the queries go through
 * Find, which treats a finished voice like an unknown one.
 */
#include "engine/audio/silent_backend.h"

#include <algorithm>
#include <iterator>

#include "engine/assets/audio_clip.h"

namespace engine {

VoiceId SilentBackend::Play(const AudioClip& clip, float volume, Looping looping) {
  VoiceId id = NextVoiceId();
  // A clip of length 0 that does not loop is over at once, since 0 elapsed already reaches its
  // length.
  voices_[id] = Voice{.clock = {.length = clip.Length(), .looping = looping}, .volume = std::clamp(volume, 0.0f, 1.0f)};
  return id;
}

void SilentBackend::SetPaused(VoiceId voice, bool paused) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.clock.paused = paused;
}

void SilentBackend::SetVolume(VoiceId voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = std::clamp(volume, 0.0f, 1.0f);
}

const SilentBackend::Voice* SilentBackend::Find(VoiceId voice) const {
  auto it = voices_.find(voice);
  // A voice that ran out this frame is over already, before Update has forgotten it.
  return it == voices_.end() || it->second.clock.Over() ? nullptr : &it->second;
}

bool SilentBackend::IsPlaying(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v && !v->clock.paused;
}

bool SilentBackend::IsPaused(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v && v->clock.paused;
}

float SilentBackend::Time(VoiceId voice) const {
  const Voice* v = Find(voice);
  // A loop wraps: 5 seconds into a 2-second clip reads as 1.
  return v ? v->clock.Position() : 0;
}

float SilentBackend::Volume(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v ? v->volume : 0;
}

std::vector<VoiceId> SilentBackend::Voices() const {
  std::vector<VoiceId> voices;
  for (const auto& [id, voice] : voices_)
    if (!voice.clock.Over()) voices.push_back(id);
  // Ids grow with every voice started, so their order is the order of starting.
  std::sort(voices.begin(), voices.end());
  return voices;
}

void SilentBackend::Update(float realDelta) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    it->second.clock.Advance(realDelta);
    // With frames of 0.2 s, a 0.5 s clip survives two updates and is erased in the third, at 0.6.
    // A loop stays until Stop.
    it = it->second.clock.Over() ? voices_.erase(it) : std::next(it);
  }
}

}  // namespace engine
