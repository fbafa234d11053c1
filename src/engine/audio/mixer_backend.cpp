/*
 * Plays clips through SDL_mixer and tracks them as voices. Play looks up or prepares the clip's
 * sound, then starts it on a free channel or on the music stream, and records the new voice as
 * that channel's or stream's owner. Later calls go through Live, which checks that the voice still
 * owns its place and that the mixer is still busy there. Update advances the clocks, drops voices
 * that ended and frees what was prepared for destroyed clips.
 */
#include "engine/audio/mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/app/log.h"
#include "engine/assets/audio_clip.h"

namespace engine {
namespace {

// Our clips are 44.1 kHz; asking the device for the same rate spares the mixer a resampling. A
// 1024-frame buffer (23 ms) keeps effects in step with the merges that start them.
constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;
// A handful of overlapping effects; more are added when all are busy.
constexpr int kFirstChannels = 16;
// Clips this long are music, streamed rather than decoded whole; every effect is far shorter.
constexpr float kStreamedSeconds = 10;

bool OpenDevice(std::string& reason) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    reason = SDL_GetError();
    return false;
  }
  if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
    reason = Mix_GetError();
    // Undoes the successful init above, so a second attempt starts the audio subsystem afresh and
    // can pick another driver.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

int ToMixerVolume(float volume) {
  // MIX_MAX_VOLUME is 128, so 0.5 becomes 64; a volume below 1/256 rounds to 0 and is silent.
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

bool ClipAlive(const std::weak_ptr<detail::Life>& clip) {
  std::shared_ptr<detail::Life> life = clip.lock();
  // The token can outlive its object while someone else holds it, so a successful lock is not
  // enough.
  return life && life->object;
}

}  // namespace

std::unique_ptr<MixerBackend> MixerBackend::Open(std::string& error) {
  std::string deviceReason;
  if (!OpenDevice(deviceReason)) {
    // The hint wins over SDL_AUDIODRIVER from the environment for this one attempt, and is taken
    // back afterwards so a later Open tries the real device again.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    std::string dummyReason;
    bool opened = OpenDevice(dummyReason);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!opened) {
      error = fmt::format("no sound device ({}), and SDL's dummy audio driver did not open either ({})",
                          deviceReason, dummyReason);
      return nullptr;
    }
    Log::Warning("No sound device ({}); the game plays silently on SDL's dummy audio driver", deviceReason);
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  auto backend = std::unique_ptr<MixerBackend>(new MixerBackend(driver ? driver : "unknown"));
  // Sized by what the mixer really allocated, so each index is a valid channel; 0 marks one that
  // no voice has used.
  backend->channelOwner_.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
  return backend;
}

MixerBackend::MixerBackend(std::string driver)
    : driver_(std::move(driver)), name_("SDL_mixer on " + driver_) {}

// Order matters: playback halts first, then chunks and streams are freed while the mixer is still
// open, and the device closes last. The map's own byte copies go after this body, so no stream
// outlives the bytes it reads.
MixerBackend::~MixerBackend() {
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
  for (auto& [clip, prepared] : prepared_) Free(prepared);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerBackend::Free(const Prepared& prepared) {
  if (prepared.chunk) Mix_FreeChunk(prepared.chunk);
  if (prepared.music) Mix_FreeMusic(prepared.music);
}

// Prepares a clip on its first play and returns the same entry afterwards. The key is the clip's
// address, so the life token decides whether the entry still belongs to this clip. The pointer
// holds until the entry is erased, since growing the map does not move its elements. A failure is
// not stored, so the next Play tries again.
const MixerBackend::Prepared* MixerBackend::PreparedFor(const AudioClip& clip) {
  if (auto it = prepared_.find(&clip); it != prepared_.end()) {
    if (ClipAlive(it->second.clip)) return &it->second;
    // Another clip now lives at the address of one that was destroyed.
    Free(it->second);
    prepared_.erase(it);
  }
  Prepared prepared;
  prepared.clip = clip.LifeToken();
  const std::vector<uint8_t>& bytes = clip.Bytes();
  // A clip of exactly 10 seconds is streamed; one of 9.9 is decoded whole.
  if (clip.Length() >= kStreamedSeconds) {
    prepared.streamed = bytes;
    SDL_RWops* rw = SDL_RWFromConstMem(prepared.streamed.data(), static_cast<int>(prepared.streamed.size()));
    prepared.music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
  } else if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()))) {
    // Decoding finishes before this returns, so the clip's own bytes serve without a copy. The 1
    // makes the loader close rw, on failure too.
    prepared.chunk = Mix_LoadWAV_RW(rw, 1);
  }
  if (!prepared.chunk && !prepared.music) {
    Log::Error("The sound '{}' could not be prepared for the mixer: {}", clip.Path(), Mix_GetError());
    return nullptr;
  }
  return &(prepared_[&clip] = std::move(prepared));
}

int MixerBackend::FreeChannel() {
  int count = static_cast<int>(channelOwner_.size());
  // Mix_Playing counts a paused channel as busy, so a paused voice keeps its channel.
  for (int channel = 0; channel < count; ++channel)
    if (!Mix_Playing(channel)) return channel;
  // With 16 channels busy this asks for 32 and returns 16, the first new one. If the mixer adds
  // none, the returned index equals the list's size, which PlayOnChannel checks for.
  channelOwner_.resize(static_cast<size_t>(Mix_AllocateChannels(count * 2)), 0);
  return count;
}

VoiceId MixerBackend::Play(const AudioClip& clip, float volume, Looping looping) {
  const Prepared* prepared = PreparedFor(clip);
  if (!prepared) return 0;
  return prepared->music ? PlayStreamed(clip, prepared->music, volume, looping)
                         : PlayOnChannel(clip, prepared->chunk, volume, looping);
}

VoiceId MixerBackend::PlayOnChannel(const AudioClip& clip, Mix_Chunk* chunk, float volume, Looping looping) {
  int channel = FreeChannel();
  if (channel >= static_cast<int>(channelOwner_.size())) {
    Log::Error("The mixer has no channel left for the sound '{}': {}", clip.Path(), Mix_GetError());
    return 0;
  }
  // A channel keeps the volume of its last sound, so it is set before the new one starts.
  Mix_Volume(channel, ToMixerVolume(volume));
  if (Mix_PlayChannel(channel, chunk, looping == Looping::Yes ? -1 : 0) < 0) {
    Log::Error("The mixer could not play the sound '{}': {}", clip.Path(), Mix_GetError());
    return 0;
  }
  // The channel's last voice has ended but may still be listed until Update. An owner of 0 erases
  // nothing, as ids start at 1.
  voices_.erase(channelOwner_[channel]);
  VoiceId id = NextVoiceId();
  channelOwner_[channel] = id;
  voices_[id] = Voice{.channel = channel, .clock = {.length = clip.Length(), .looping = looping}};
  return id;
}

VoiceId MixerBackend::PlayStreamed(const AudioClip& clip, Mix_Music* music, float volume, Looping looping) {
  // A paused stream would stay paused under the new music.
  Mix_HaltMusic();
  Mix_ResumeMusic();
  Mix_VolumeMusic(ToMixerVolume(volume));
  // If this fails, the old voice is still the owner, but its stream was halted above, so it reads
  // as over and the next Update drops it.
  if (Mix_PlayMusic(music, looping == Looping::Yes ? -1 : 0) < 0) {
    Log::Error("The mixer could not play the music '{}': {}", clip.Path(), Mix_GetError());
    return 0;
  }
  voices_.erase(musicOwner_);
  musicOwner_ = NextVoiceId();
  voices_[musicOwner_] = Voice{.channel = kMusicStream, .clock = {.length = clip.Length(), .looping = looping}};
  return musicOwner_;
}

bool MixerBackend::Sounding(const Voice& v) const {
  return v.channel == kMusicStream ? Mix_PlayingMusic() != 0 : Mix_Playing(v.channel) != 0;
}

// The mixer, not the clock, decides when a voice ends; the clock only supplies the position and
// the paused flag. A paused voice is still live, because the mixer counts it as playing.
const MixerBackend::Voice* MixerBackend::Live(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return nullptr;
  const Voice& v = it->second;
  VoiceId owner = v.channel == kMusicStream ? musicOwner_ : channelOwner_[v.channel];
  return owner == voice && Sounding(v) ? &v : nullptr;
}

void MixerBackend::Stop(VoiceId voice) {
  // Halting only a live voice keeps an old id from cutting off a newer sound on the same channel.
  if (const Voice* v = Live(voice)) {
    if (v->channel == kMusicStream)
      Mix_HaltMusic();
    else
      Mix_HaltChannel(v->channel);
  }
  voices_.erase(voice);
}

void MixerBackend::SetPaused(VoiceId voice, bool paused) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !Live(voice)) return;
  Voice& v = it->second;
  // The clock is paused together with the mixer, or Time would run ahead of the sound.
  v.clock.paused = paused;
  if (v.channel == kMusicStream)
    paused ? Mix_PauseMusic() : Mix_ResumeMusic();
  else if (paused)
    Mix_Pause(v.channel);
  else
    Mix_Resume(v.channel);
}

void MixerBackend::SetVolume(VoiceId voice, float volume) {
  const Voice* v = Live(voice);
  if (!v) return;
  if (v->channel == kMusicStream)
    Mix_VolumeMusic(ToMixerVolume(volume));
  else
    Mix_Volume(v->channel, ToMixerVolume(volume));
}

bool MixerBackend::IsPlaying(VoiceId voice) const {
  const Voice* v = Live(voice);
  return v && !v->clock.paused;
}

bool MixerBackend::IsPaused(VoiceId voice) const {
  const Voice* v = Live(voice);
  return v && v->clock.paused;
}

float MixerBackend::Time(VoiceId voice) const {
  const Voice* v = Live(voice);
  return v ? v->clock.Position() : 0;
}

float MixerBackend::Volume(VoiceId voice) const {
  const Voice* v = Live(voice);
  if (!v) return 0;
  // Passing -1 reads the volume without changing it. The mixer's steps show: 0.3 was set as 38 and
  // reads back as 0.296875.
  int volume = v->channel == kMusicStream ? Mix_VolumeMusic(-1) : Mix_Volume(v->channel, -1);
  return static_cast<float>(volume) / MIX_MAX_VOLUME;
}

void MixerBackend::Update(float realDelta) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    it->second.clock.Advance(realDelta);
    // A voice halted by the freeing below stays listed until the next Update, though Live already
    // reports it as over.
    it = Live(it->first) ? std::next(it) : voices_.erase(it);
  }
  // Freeing a chunk or a stream halts what still plays it, which is right for a clip that was
  // destroyed.
  std::erase_if(prepared_, [](auto& entry) {
    if (ClipAlive(entry.second.clip)) return false;
    Free(entry.second);
    return true;
  });
}

}  // namespace engine
