#pragma once
// A sound channel on a node: it plays its clip once or looping at its volume, and any number of
// one-shot clips beside it (each at the source's volume times its own factor). It is "playing"
// while its clip or any one-shot still sounds, so a pool can tell when a channel is free again.
//
// Sources mix flat. spatialBlend is kept for the code that asks for positional sound, but the
// game's camera never moves and there is no listener to place a sound against, so both backends
// play every voice the same way.
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/scene/component.h"

namespace engine {

class AudioClip;

class AudioSource final : public Component {
 public:
  // Read when playing starts.
  bool loop = false;
  // A source given a clip in its template starts by itself when it becomes active.
  bool playOnAwake = true;
  // 0 flat to 1 fully positional.
  float spatialBlend = 0;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Giving another clip stops the one that plays; one-shots go on.
  void SetClip(std::shared_ptr<AudioClip> clip);
  float volume() const { return volume_; }
  // 0 to 1; reaches whatever plays at once.
  void SetVolume(float volume);
  bool mute() const { return mute_; }
  void SetMute(bool mute);

  // Starts the clip from its beginning, restarting it if it plays. Nothing without a clip, and a
  // warning on a source that is not active.
  void Play();
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
  // Ends the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();

  bool isPlaying() const;
  // Seconds into the clip; 0 when it does not play.
  float time() const;

 private:
  void OnEnable() override;
  void OnDisable() override { Stop(); }
  void OnDestroy() override { Stop(); }

  float MixedVolume(float scale) const { return mute_ ? 0 : volume_ * scale; }
  bool CanPlay() const;

  struct OneShot {
    VoiceId voice = 0;
    float scale = 1;
    std::shared_ptr<AudioClip> clip;  // held while it sounds
  };

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  bool mute_ = false;
  VoiceId voice_ = 0;
  std::vector<OneShot> oneShots_;
};

}  // namespace engine
