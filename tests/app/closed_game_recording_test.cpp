// A game whose window is closed in the middle of play, with a fruit still falling, is kept in the
// data folder's replays as a left game, and its replay stands where the game stood when the window
// closed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/app_init.h"
#include "app/auto_play_hand.h"
#include "app/boot.h"
#include "app/replay_check.h"
#include "engine/app/engine.h"
#include "engine/core/time.h"
#include "engine/gui/camera.h"
#include "engine/gui/input.h"
#include "game/panel_main_game.h"
#include "game/watermelon_creater.h"
#include "replay/game_records.h"
#include "save/player_save_activity_manager.h"
#include "support/loopback_http_server.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "ui/ui.h"
#include "ui/ui_tools.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora::testing {
namespace {

namespace fs = std::filesystem;

// Frames of a few milliseconds each, as a window's, until `seconds` of game time have passed.
void Play(engine::Engine& game, float seconds) {
  float until = engine::Time::time() + seconds;
  while (engine::Time::time() < until && game.Running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
    game.RunFrame();
  }
}

engine::Vector2 ScreenCenter(const engine::SceneNode& node) {
  engine::Vector2 corners[4];
  node.WorldCorners(corners);
  engine::Vector2 world = (corners[0] + corners[2]) * 0.5f;
  engine::Camera* camera = engine::Camera::Main();
  return camera ? camera->WorldToScreenPoint(world) : world;
}

TEST(ClosedGameRecording, AGameClosedMidPlayIsKeptAsLeftAndVerifies) {
  // SDL's dummy video driver gives a real window, and its close, with no display.
  ScopedEnvironment video("SDL_VIDEODRIVER", "dummy");
  ScopedEnvironment audio("SDL_AUDIODRIVER", "dummy");
  // Not the harness, so nothing else keeps the game from the rank service a person may be running
  // here on the default port; a replay is verified with none either.
  RefusingEndpoint noRankService;
  ScopedEnvironment rank("PLUMORA_RANK_URL", noRankService.Url("/rank"));
  TempDir data;
  {
    engine::EngineSetup setup;
    setup.options.windowWidth = 540;
    setup.options.windowHeight = 960;
    setup.options.dataDir = data.path.string();
    engine::Engine game(setup);
    std::string error;
    ASSERT_TRUE(StartGame(
        game,
        [] {
          PlayerSave_ActivityManager::RecordTodaysGiftCollected();
          NameTheAutoPlayer();
        },
        error))
        << error;
    auto* init = game.GetScene().FindObjectOfType<AppInit>();
    ASSERT_TRUE(init);
    for (int i = 0; i < 100000 && !init->Finished(); ++i) game.RunFrame();
    ASSERT_TRUE(init->Finished());
    UIManager::Instance().HideWindow<Panel_Welcome>(Animate::No);
    Panel_MainGame* play = UIManager::Instance().ShowWindow<Panel_MainGame>();
    ASSERT_TRUE(play);
    Play(game, 0.5f);
    engine::SceneNode* area = UITools::FindDeepChild(play->Node(), "img_dragArea");
    ASSERT_TRUE(area);
    for (int i = 0; i < 3; ++i) {
      engine::Vector2 at = ScreenCenter(*area) + engine::Vector2{((i * 7) % 9 - 4) * 45.0f, 0};
      engine::Input::PointerDown(0, at);
      game.RunFrame();
      engine::Input::PointerUp(0, at);
      Play(game, i < 2 ? 0.6f : 0.1f);
    }
    ASSERT_GT(play->Standing().score + static_cast<int64_t>(play->Creater()->GetWatermelons().size()), 0);

    // A frame of a window's length goes by before the close is seen, long enough for a physics
    // step: the frame the close came in never runs for the game.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SDL_Event close{};
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
    game.RunFrame();
    EXPECT_FALSE(game.Running());
  }
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(data.path / GameRecords::kFolder)) kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u) << "the game, and no best game: it was not lost";
  engine::DecodedRecording read = GameRecords::ReadFile(kept[0]);
  ASSERT_TRUE(read.recording) << read.error;
  EXPECT_FALSE(read.recording->result.decided);
  EXPECT_GT(read.recording->result.drops, 0);
  ReplayVerdict v = VerifyRecording(*read.recording);
  EXPECT_EQ(v.kind, ReplayVerdict::Kind::Match) << FormatVerdict(v);
}

}  // namespace
}  // namespace plumora::testing
