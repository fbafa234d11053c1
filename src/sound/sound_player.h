#pragma once
// A pool channel lent out under a name, for a sound its owner controls itself (a loop that runs
// while something happens). It keeps the channel until SoundSource::StopAndReleaseSoundPlayer
// gives it back; the pool's per-frame recycling never takes it away meanwhile.
#include <memory>

#include "engine/core/math.h"
#include "sound/sound_source.h"

namespace plumora {

class SoundPlayer {
 public:
  explicit SoundPlayer(std::unique_ptr<AudioChannelInfo> channel) : channel_(std::move(channel)) {}

  // Plays the clip from its start with the player's loop, volume and output.
  void Play(std::shared_ptr<engine::AudioClip> clip);
  void Stop();
  void SetLoop(bool loop);
  void SetVolume(float volume);
  // Flat output, or positional output at a point.
  void Set2D();
  void Set3D(engine::Vector3 position);
  bool IsPlaying() const;

  // The channel, handed back to the pool.
  std::unique_ptr<AudioChannelInfo> Release() { return std::move(channel_); }

 private:
  engine::AudioSource* Source() const { return channel_ ? channel_->source.Get() : nullptr; }

  std::unique_ptr<AudioChannelInfo> channel_;
};

}  // namespace plumora
