#pragma once
// The game's sound output, one per run. Until Open is called a silent backend serves, so tests and
// tools make sounds without any set-up. The engine opens the device for a windowed game and the
// silent backend for a headless one, and calls Update once per frame with the frame's real time:
// sound runs in real time, whatever the game's time scale.
#include "engine/audio/audio_backend.h"

namespace engine {

enum class AudioOutput {
  Device,  // SDL_mixer: the sound card, else SDL's dummy driver, else silent
  Silent,  // nothing is heard; voices still last as long as their clips
};

class Audio {
 public:
  // Replaces the backend; voices of the previous one are over.
  static void Open(AudioOutput output);
  // Releases the device; a silent backend serves from then on.
  static void Close();
  // Advances every voice by one frame of real time.
  static void Update(float realDelta);
  static AudioBackend& Backend();
};

}  // namespace engine
