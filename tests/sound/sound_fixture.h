#pragma once
// A scene with the sound manager on the silent backend, its clips made on the spot with lengths
// chosen between frames, and a frame loop of 1/60 s that drives the manager as the engine does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/asset_files.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/audio/haptics.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "engine/store/player_prefs.h"
#include "engine/task/scheduler.h"
#include "sound/sound_manager.h"

namespace plumora::testing {

class SoundFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  SoundFixture() {
    engine::Audio::Open(engine::AudioOutput::Silent);
    engine::Time::Reset();
    engine::PlayerPrefs::Install(nullptr);
    engine::Haptics::ResetRecord();
    AddClip("bgm_tile", 2.005f);
    AddClip("other_bgm", 3.005f);
    AddClip("drop", 0.305f);
    AddClip("merge", 0.505f);
    AddClip("biggest_wm", 1.505f);
    AddClip("knife_down", 0.405f);
    engine::Resources::SetSource(source);
    Frame();  // a frame has passed before the game asks for anything
  }
  ~SoundFixture() override { engine::Resources::SetSource(nullptr); }

  void AddClip(const std::string& name, float seconds) {
    source->Add("Sounds/" + name + ".wav",
                engine::testing_files::MakeWav({.frequency = 22050, .frames = static_cast<int>(seconds * 22050)}));
  }

  // One frame in the engine's order: time, audio, Update, tasks, LateUpdate, end of frame.
  void Frame() {
    engine::Time::BeginFrame(kFrame);
    engine::Audio::Update(engine::Time::unscaledDeltaTime());
    scene.RunUpdate();
    tasks.ResumeFrame();
    scene.RunLateUpdate();
    tasks.ResumeEndOfFrame();
    scene.FreeDestroyed();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  SoundManager& Sound() { return SoundManager::Instance(); }
  const SoundSource& Pool() { return *Sound().EffectPool(); }

  std::shared_ptr<engine::MemorySource> source = std::make_shared<engine::MemorySource>();
  engine::TaskScheduler tasks;
  engine::TaskScheduler::Scope tasksScope{tasks};
  engine::Scene scene;
};

}  // namespace plumora::testing
