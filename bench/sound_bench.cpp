// The cost of a frame in which ten pieces merge at once: ten "merge" requests, of which one starts
// a channel, plus the sound manager's per-frame recycling and list reset.
//
// Measured on the development machine (RelWithDebInfo, 15 cores of a 2.4 GHz x86-64), three runs:
// 0.97–1.01 µs per frame on the silent backend, 0.92–1.09 µs on SDL_mixer's dummy driver.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "sound/sound_manager.h"

namespace {

// A 0.1 s mono clip of silence as the game's loader takes it.
std::vector<uint8_t> ShortWav() {
  constexpr uint32_t kFrames = 4410, kRate = 44100;
  std::vector<uint8_t> b;
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
  };
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  tag("RIFF");
  u32(36 + kFrames * 2);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(kFrames * 2);
  b.resize(b.size() + kFrames * 2, 0);
  return b;
}

void TenMergesPerFrame(benchmark::State& state, engine::AudioOutput output) {
  if (output == engine::AudioOutput::Device) setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::Audio::Open(output);
  auto source = std::make_shared<engine::MemorySource>();
  source->Add("Sounds/merge.wav", ShortWav());
  engine::Resources::SetSource(source);
  {
    engine::Scene scene;
    plumora::SoundManager& sound = plumora::SoundManager::Instance();
    for (auto _ : state) {
      engine::Time::BeginFrame(1.0f / 60);
      engine::Audio::Update(engine::Time::unscaledDeltaTime());
      scene.RunUpdate();
      for (int i = 0; i < 10; ++i) sound.PlaySound2D(plumora::SoundDefine::merge);
      scene.RunLateUpdate();
      // The device plays in real time while these frames take microseconds: without this, no
      // sound would ever end and the pool would grow by a channel a frame.
      if (output == engine::AudioOutput::Device) sound.StopAllSound();
    }
  }
  engine::Resources::SetSource(nullptr);
  engine::Audio::Close();
}

void BM_TenMergesInOneFrameSilent(benchmark::State& state) { TenMergesPerFrame(state, engine::AudioOutput::Silent); }
BENCHMARK(BM_TenMergesInOneFrameSilent)->Unit(benchmark::kMicrosecond);

// SDL_mixer on the dummy driver: the real backend's bookkeeping, with the mixing thread running,
// and the channel stopped again at the end of each frame.
void BM_TenMergesInOneFrameMixer(benchmark::State& state) { TenMergesPerFrame(state, engine::AudioOutput::Device); }
BENCHMARK(BM_TenMergesInOneFrameMixer)->Unit(benchmark::kMicrosecond);

}  // namespace
