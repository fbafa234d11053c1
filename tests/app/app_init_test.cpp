/*
 * Drives the start-up routine in a test game and checks its visible results: the cover, the menu,
 * the sound settings, the log switch and the error shown when the configuration is absent. The
 * tests boot the game through GameHarness and step its time, except the last, which runs the step
 * wrappers on an AppInit it adds itself.
 */
#include <gtest/gtest.h>

#include "app/app_init.h"
#include "engine/app/application.h"
#include "engine/app/log.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_source.h"
#include "engine/gui/text.h"
#include "engine/core/time.h"
#include "engine/store/player_prefs.h"
#include "sound/sound_manager.h"
#include "ui/popups/panel_waiting.h"
#include "ui/ui_manager.h"
#include "ui/welcome/panel_welcome.h"
#include "support/harness.h"

namespace plumora {
namespace {

using testing::GameHarness;

AppInit& FindAppInit(GameHarness& game) {
  auto* init = game.Scene().FindObjectOfType<AppInit>();
  EXPECT_TRUE(init);
  return *init;
}

TEST(AppInitTest, RoutineWaitsItsStepsThenShowsTheMenuAndHidesTheCover) {
  GameHarness game;
  AppInit& init = FindAppInit(game);
  init.targetFrameRate = 45;  // as a value authored in the scene would
  engine::SceneNode* cover = init.softLoadingObj.Get();
  ASSERT_TRUE(cover);
  EXPECT_EQ(cover->Name(), "softLoadingObj");

  // Four one-frame waits and four waits of 0.2 s: the routine cannot end before 0.8 s of game time.
  game.RunUntil([&] { return engine::Time::time() >= 0.79f; }, 2);
  EXPECT_FALSE(init.Finished());
  EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_Welcome>()) << "the menu comes after the preloads";
  EXPECT_TRUE(cover->ActiveInHierarchy());
  // The value set on the component above must reach the application, not a fixed rate.
  EXPECT_EQ(engine::Application::targetFrameRate(), 45);
  // Only 0.2 s more is allowed, so the routine must end by about 1 s: 4 * 0.2 = 0.8 s of waits,
  // four frames and little else.
  EXPECT_TRUE(game.RunUntil([&] { return init.Finished(); }, 0.2f));
  EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Welcome>());
  EXPECT_FALSE(cover->ActiveInHierarchy()) << "the cover goes once the menu is under it";
  // The waiting circle is made ahead of its first use, and not shown.
  const WindowId waiting = UIWindowClass::Of<Panel_Waiting>().id;
  EXPECT_TRUE(UIManager::Instance().FindWindow(waiting));
  EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_Waiting>());
  // Windows live under the interface root, not under the cover that goes away.
  EXPECT_EQ(UIManager::Instance().uiRootTrans()->Name(), "UI Root");
}

TEST(AppInitTest, StartsTheMusicAndTheEffectsOnlyWhenTheirSettingIsOn) {
  for (int setting : {1, 0}) {
    GameHarness game;
    // Both settings are written before any frame is run here, so that the routine finds them.
    engine::PlayerPrefs::SetInt("BgMusic", setting);
    // The opposite of the music setting, so a routine that used one key for both would fail in
    // either round.
    engine::PlayerPrefs::SetInt("EffectMusic", 1 - setting);
    game.RunUntil([&] { return FindAppInit(game).Finished(); }, 2);
    SoundManager& sound = SoundManager::Instance();
    EXPECT_EQ(sound.IsBGMPlayingWith("bgm_tile"), setting == 1) << setting;
    EXPECT_EQ(sound.IsSoundOn(), setting == 0) << setting;
    if (setting == 1) {
      EXPECT_FLOAT_EQ(sound.BGMSource()->volume(), 0.7f);
    }
  }
}

// The packaged scene and cover, without the configuration the game needs.
std::shared_ptr<engine::MemorySource> SceneWithoutConfiguration() {
  auto source = std::make_shared<engine::MemorySource>();
  for (const char* file : {"Scenes/Main.json", "UIPrefabs/UI Root.json", "UIPrefabs/SoftLoading/softLoadingObj.json"}) {
    // Reads through the source now in place, so this has to run before the test swaps it.
    auto bytes = engine::Resources::Source().Read(file);
    EXPECT_TRUE(bytes) << file;
    if (bytes) source->Add(file, std::move(*bytes));
  }
  return source;
}

TEST(AppInitTest, MissingConfigurationStopsStartUpWithTheReasonOnTheCover) {
  // Puts the default source back even when an ASSERT leaves the test early. It is declared ahead
  // of the game, so the game is gone by then.
  struct RestoreSource {
    ~RestoreSource() { engine::Resources::SetSource(nullptr); }
  } restore;
  engine::Resources::SetSource(SceneWithoutConfiguration());
  {
    GameHarness game;
    AppInit& init = FindAppInit(game);
    // Well past the 0.8 s of waits, so a routine that is not finished has stopped and is not just
    // slow.
    game.RunSeconds(1.5f);
    EXPECT_FALSE(init.Finished());
    // Only the folder is checked, which leaves open which configuration file is reported first.
    EXPECT_NE(init.StartupError().find("Config/"), std::string::npos) << init.StartupError();
    engine::SceneNode* panel = game.Find("img_error");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->ActiveInHierarchy());
    EXPECT_EQ(game.ReadText("txt_error"), init.StartupError());
    EXPECT_FALSE(game.Find("tra_loading")->ActiveInHierarchy());
  }
}

TEST(AppInitTest, SwitchesTheLogOffAsItsFirstStep) {
  // Switched on first, because an earlier start-up in this process may have left the log off and
  // the check would then prove nothing.
  engine::Log::SetEnabled(true);
  GameHarness game;
  game.RunFrames(1);
  EXPECT_FALSE(engine::Log::Enabled());
  engine::Log::SetEnabled(true);
}

TEST(AppInitTest, StepWrappersTimeAndDelayTheirStep) {
  GameHarness game({.bootGame = false});
  auto& node = game.Scene().CreateNode("init");
  AppInit& init = node.AddComponent<AppInit>();
  engine::LogCapture log;
  int calls = 0;
  // With both flags on, the step waits for the delay and its name is logged.
  engine::TaskScheduler::Current().Start(init.RegisterNormalMethod([&] { ++calls; }, true, true, "step"));
  EXPECT_EQ(calls, 0);  // the 0.2 s delay comes first
  game.RunSeconds(0.25f);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "----------step"));

  bool inner = false;
  // With both flags off there is no 0.2 s delay, so only the step's own two frames count.
  engine::TaskScheduler::Current().Start(init.RegisterCorotinueMethod(
      [&]() -> engine::Task<> {
        co_await engine::Wait::Frames(2);
        inner = true;
      },
      false, false, "co"));
  game.RunFrames(1);
  EXPECT_FALSE(inner);
  // One frame was too few for the wait of two; three in all are enough, with one to spare.
  game.RunFrames(2);
  EXPECT_TRUE(inner);
}

}  // namespace
}  // namespace plumora
