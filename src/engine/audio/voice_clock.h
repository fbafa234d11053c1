#pragma once
// How far a voice is into its clip, kept by the frame loop's real time. The silent backend has
// nothing else to go by, and SDL_mixer does not report a channel's position, so both use it.
#include <algorithm>
#include <cmath>

#include "engine/audio/audio_backend.h"

namespace engine::detail {

struct VoiceClock {
  double length = 0;  // seconds of the clip
  Looping looping = Looping::No;
  double elapsed = 0;
  bool paused = false;

  void Advance(float realDelta) {
    if (!paused) elapsed += realDelta;
  }
  // A one-shot voice is over once its whole clip has sounded; a loop never is.
  bool Over() const { return looping == Looping::No && elapsed >= length; }
  float Position() const {
    if (length <= 0) return 0;
    double at = looping == Looping::Yes ? std::fmod(elapsed, length) : std::min(elapsed, length);
    return static_cast<float>(at);
  }
};

}  // namespace engine::detail
