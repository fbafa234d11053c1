// "Watch your best game": the menu and the lose panel offer it only for a best endless game this
// build can play; watching plays it in a run of the game's own program and comes back to the same
// window, with the player's saved board and kept games as they were.
#include "replay/best_game_viewing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/game_run.h"
#include "engine/replay/recording.h"
#include "engine/store/player_prefs.h"
#include "game/panel_lose.h"
#include "replay/game_records.h"
#include "support/harness.h"
#include "support/process_run.h"
#include "support/recording_files.h"
#include "support/temp_dir.h"
#include "ui/ui_manager.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora::testing {
namespace {

namespace fs = std::filesystem;

// The best game of one autoplayed game, recorded by the real executable, for every test here.
class BestGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    recorded_ = new TempDir;
    run_ = RunPlumora("--headless --autoplay 1 --seed 31 --data-dir " + recorded_->path.string());
  }
  static void TearDownTestSuite() { delete recorded_; }
  void SetUp() override {
    ASSERT_EQ(run_.exitCode, 0) << ::testing::PrintToString(run_.lines);
    engine::GameRun::SetProgram(detail::Executable());
  }
  void TearDown() override { engine::GameRun::SetProgram({}); }
  static std::string BestBytes() {
    return ReadAll(recorded_->path / GameRecords::kFolder / GameRecords::kBestEndless);
  }
  // A player's data folder holding `best` as its best endless game (none when empty).
  static void PutBest(const fs::path& data, const std::string& best) {
    if (best.empty()) return;
    fs::create_directories(data / GameRecords::kFolder);
    WriteAll(data / GameRecords::kFolder / GameRecords::kBestEndless, best);
  }
  // A player with a name, so the name entry does not stand over the menu.
  static void Name(const fs::path& data) {
    HarnessOptions options;
    options.dataDir = data.string();
    GameHarness player(options);
    engine::PlayerPrefs::SetString("UserName", "Tester");
    engine::PlayerPrefs::Save();
  }
  static bool Offered(GameHarness& game) {
    engine::SceneNode* button = game.Find("btn_watchBest");
    return button && button->ActiveInHierarchy();
  }
  static inline TempDir* recorded_ = nullptr;
  static inline ProcessRun run_;
};

struct Kept {
  const char* name;
  std::function<std::string()> best;
  bool offered;
};

TEST_F(BestGame, TheMenuAndTheLosePanelOfferOnlyABestGameThisBuildCanPlay) {
  const std::vector<Kept> cases = {
      {"no best game yet", [] { return std::string(); }, false},
      {"a best game of this build", [] { return BestBytes(); }, true},
      {"a best game of another build", [] { return OfAnotherBuild(BestBytes()); }, false},
      {"a damaged best game", [] { return BestBytes().substr(0, 40); }, false},
  };
  for (const Kept& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data;
    PutBest(data.path, c.best());
    HarnessOptions options;
    options.dataDir = data.path.string();
    GameHarness game(options);
    game.RunSeconds(1);
    EXPECT_EQ(Offered(game), c.offered) << "on the menu";
    UIManager::Instance().ShowWindow<Panel_Lose>();
    game.RunSeconds(1);
    EXPECT_EQ(Offered(game), c.offered) << "on the lose panel";
  }
}

TEST_F(BestGame, WatchingComesBackToTheMenuWithThePlayersDataAsItWas) {
  TempDir data;
  PutBest(data.path, BestBytes());
  Name(data.path);
  HarnessOptions options;
  options.dataDir = data.path.string();
  GameHarness game(options);
  game.RunSeconds(1);
  const std::string board = engine::PlayerPrefs::GetString("playerSave_LevelData");
  const std::string best = BestBytes();
  ASSERT_TRUE(game.Tap("btn_watchBest"));
  game.RunFrames(5);
  BestGameViewing& viewing = BestGameViewing::Instance();
  EXPECT_TRUE(viewing.Watching());
  EXPECT_FALSE(viewing.Watch()) << "one viewing at a time";
  // The viewing plays headless here, as fast as it runs; the menu's frames wait for it in real time.
  EXPECT_TRUE(game.RunUntil(
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return !viewing.Watching();
      },
      600));
  EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Welcome>());
  EXPECT_EQ(engine::PlayerPrefs::GetString("playerSave_LevelData"), board);
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(data.path / GameRecords::kFolder)) kept.push_back(entry.path());
  EXPECT_EQ(kept.size(), 1u) << "the replay kept no game of its own";
  EXPECT_EQ(ReadAll(data.path / GameRecords::kFolder / GameRecords::kBestEndless), best);
  EXPECT_TRUE(Offered(game)) << "and the best game can be watched again";
}

}  // namespace
}  // namespace plumora::testing
