/*
 * Forwards each call to the audio source of the one channel it holds. After Release, or when the
 * channel has no source, the calls do nothing and IsPlaying answers false.
 */
#include "sound/sound_player.h"

namespace plumora {

void SoundPlayer::Play(std::shared_ptr<engine::AudioClip> clip) {
  engine::AudioSource* source = Source();
  if (!source || !clip) return;
  // Copied before the next line moves `clip` away: StopWhere and IsPlaying in the pool look at
  // this field.
  channel_->clip = clip;
  source->SetClip(std::move(clip));
  source->Play();
}

void SoundPlayer::Stop() {
  if (engine::AudioSource* source = Source()) source->Stop();
}

void SoundPlayer::SetLoop(bool loop) {
  if (engine::AudioSource* source = Source()) source->loop = loop;
}

void SoundPlayer::SetVolume(float volume) {
  if (engine::AudioSource* source = Source()) source->SetVolume(volume);
}

void SoundPlayer::Set2D() {
  if (engine::AudioSource* source = Source()) source->spatialBlend = 0;
}

void SoundPlayer::Set3D(engine::Vector3 position) {
  engine::AudioSource* source = Source();
  if (!source) return;
  source->spatialBlend = 1;
  source->Node().SetPosition(position);
}

bool SoundPlayer::IsPlaying() const {
  engine::AudioSource* source = Source();
  return source && source->isPlaying();
}

}  // namespace plumora
