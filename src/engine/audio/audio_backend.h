#pragma once
// What the audio sources play through: voices, each one clip started once or looping at a volume.
// Two backends serve it: SDL_mixer on the sound card (or SDL's dummy driver where there is none),
// and a silent one for headless runs that keeps each voice's clock, so "is playing" ends when the
// clip would have ended and the game behaves the same with or without a speaker.
//
// A voice is named by a VoiceId that is never handed out twice in a run, not even by two
// backends, so an id kept from a closed backend simply reads as over. Main thread only.
#include <cstdint>
#include <string_view>

namespace engine {

class AudioClip;

using VoiceId = uint64_t;  // 0 is no voice
enum class Looping { No, Yes };

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Starts the clip at once; 0 when it cannot be played (the reason is logged).
  virtual VoiceId Play(const AudioClip& clip, float volume, Looping looping) = 0;
  // Unknown or finished voices are ignored by every call below.
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetPaused(VoiceId voice, bool paused) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;

  // Sounding: started, not stopped, not paused and, unless it loops, not past the clip's end.
  virtual bool IsPlaying(VoiceId voice) const = 0;
  // A paused voice can still be resumed; a stopped or finished one cannot.
  virtual bool IsPaused(VoiceId voice) const = 0;
  // Seconds into the clip (wrapping round for a loop); 0 for a voice that is over.
  virtual float Time(VoiceId voice) const = 0;
  // The volume the voice is mixed at, 0 to 1; 0 for a voice that is over.
  virtual float Volume(VoiceId voice) const = 0;

  // Advances the voices' clocks by one frame of real time and forgets the finished ones.
  virtual void Update(float realDelta) = 0;
  // What plays the sound, for the log: "silent", "SDL_mixer on pulseaudio".
  virtual std::string_view Name() const = 0;

 protected:
  static VoiceId NextVoiceId();
};

}  // namespace engine
