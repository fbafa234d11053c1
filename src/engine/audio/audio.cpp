/*
 * Owns the one backend that sounds go through and swaps it. A silent backend serves from first
 * use, Open replaces it with the mixer when that opens, and Close returns to silence. The other
 * calls reach whichever is current.
 */
#include "engine/audio/audio.h"

#include <memory>
#include <string>

#include "engine/app/log.h"
#include "engine/audio/mixer_backend.h"
#include "engine/audio/silent_backend.h"

namespace engine {
namespace {

std::unique_ptr<AudioBackend>& Current() {
  static std::unique_ptr<AudioBackend> backend = std::make_unique<SilentBackend>();
  return backend;
}

}  // namespace

VoiceId AudioBackend::NextVoiceId() {
  static VoiceId last = 0;
  // Counting starts at 1, which leaves 0 for no voice; the counter outlives a swap of backends.
  return ++last;
}

void Audio::Open(AudioOutput output) {
  // The old device is released before the new one opens: SDL has one audio device per process.
  Current() = std::make_unique<SilentBackend>();
  if (output == AudioOutput::Silent) return;
  std::string error;
  if (auto mixer = MixerBackend::Open(error)) {
    Log::Info("Sound plays through {}", mixer->Name());
    Current() = std::move(mixer);
  } else {
    Log::Error("The game runs without sound: {}", error);
  }
}

void Audio::Close() { Current() = std::make_unique<SilentBackend>(); }

void Audio::Update(float realDelta) { Current()->Update(realDelta); }

AudioBackend& Audio::Backend() { return *Current(); }

}  // namespace engine
