/*
 * Turns play, pause and volume requests into calls on the current backend, holding only voice ids:
 * one for the main clip and a list for the one-shots. An id is not cleared when its clip runs out,
 * so the backend is asked whether it still sounds.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <utility>

#include "engine/app/log.h"
#include "engine/assets/audio_clip.h"
#include "engine/audio/audio.h"

namespace engine {

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  if (voice_) Audio::Backend().Stop(std::exchange(voice_, 0));
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  AudioBackend& backend = Audio::Backend();
  // The main clip has factor 1: at volume 0.5 it is mixed at 0.5, and a one-shot of scale 0.5 at
  // 0.25.
  if (voice_) backend.SetVolume(voice_, MixedVolume(1));
  for (const OneShot& shot : oneShots_) backend.SetVolume(shot.voice, MixedVolume(shot.scale));
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  // Setting the volume to its own value sends the new mix to running voices. volume_ itself is
  // untouched, so unmuting brings the old level back.
  SetVolume(volume_);
}

bool AudioSource::CanPlay() const {
  if (IsActiveAndEnabled()) return true;
  Log::Warning("The audio source on '{}' cannot play while it is not active", Node().Path());
  return false;
}

void AudioSource::Play() {
  if (!CanPlay()) return;
  AudioBackend& backend = Audio::Backend();
  if (voice_) backend.Stop(std::exchange(voice_, 0));
  if (clip_) voice_ = backend.Play(*clip_, MixedVolume(1), loop ? Looping::Yes : Looping::No);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip || !CanPlay()) return;
  AudioBackend& backend = Audio::Backend();
  // One-shots that ran out are dropped here, before the next is added. Paused ones stay, or
  // UnPause could no longer reach them.
  std::erase_if(oneShots_, [&](const OneShot& shot) { return !backend.IsPlaying(shot.voice) && !backend.IsPaused(shot.voice); });
  float scale = std::max(volumeScale, 0.0f);
  if (VoiceId voice = backend.Play(*clip, MixedVolume(scale), Looping::No))
    oneShots_.push_back(OneShot{voice, scale, std::move(clip)});
}

void AudioSource::Stop() {
  AudioBackend& backend = Audio::Backend();
  if (voice_) backend.Stop(std::exchange(voice_, 0));
  for (const OneShot& shot : oneShots_) backend.Stop(shot.voice);
  oneShots_.clear();
}

void AudioSource::Pause() {
  AudioBackend& backend = Audio::Backend();
  if (voice_) backend.SetPaused(voice_, true);
  for (const OneShot& shot : oneShots_) backend.SetPaused(shot.voice, true);
}

void AudioSource::UnPause() {
  AudioBackend& backend = Audio::Backend();
  if (voice_) backend.SetPaused(voice_, false);
  for (const OneShot& shot : oneShots_) backend.SetPaused(shot.voice, false);
}

bool AudioSource::isPlaying() const {
  const AudioBackend& backend = Audio::Backend();
  if (voice_ && backend.IsPlaying(voice_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(),
                     [&](const OneShot& shot) { return backend.IsPlaying(shot.voice); });
}

float AudioSource::time() const { return voice_ ? Audio::Backend().Time(voice_) : 0; }

void AudioSource::OnEnable() {
  if (playOnAwake && clip_) Play();
}

}  // namespace engine
