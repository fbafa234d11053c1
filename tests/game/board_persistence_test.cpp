// A game left midway comes back: the board saved when the game goes to the background or home,
// and restored by the next game. The last tests kill real processes, one that has played and been
// sent to the background, one that has just continued, and continue the board in a new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/utils.h"
#include "engine/assets/asset_source.h"
#include "engine/assets/resources.h"
#include "engine/gui/input.h"
#include "game/cloud.h"
#include "game/level_manger.h"
#include "game/play_fixture.h"
#include "game/panel_lose.h"
#include "save/global_data_manager.h"
#include "save/player_save_level_manager.h"
#include "save/player_save_player_data_manager.h"
#include "support/temp_dir.h"
#include "ui/popups/localized.h"
#include "ui/popups/panel_messagebox.h"
#include "ui/welcome/panel_welcome.h"

extern char** environ;

namespace plumora::testing {
namespace {

namespace fs = std::filesystem;

PlayerSave_LevelData& SavedBoard() { return PlayerSave_LevelManager::Instance().data(); }

class BoardPersistenceTest : public PlayFixture {
 protected:
  float Floor() const { return -game->Creater()->GetWatermelonParent().RectSize().y / 2; }
  // A small board that does not merge: alternating levels along the floor.
  void PlaceBoard() {
    for (int i = 0; i < 4; ++i) Place(1 + i % 2 * 3, {-300.0f + i * 200, Floor() + 90});
    harness.RunSeconds(1);
  }
};

TEST_F(BoardPersistenceTest, GoingToTheBackgroundSavesTheBoardAndTheNextGameResumesIt) {
  PlaceBoard();
  GlobalDataManager::Instance().score(123);
  LevelManger::Instance().mergeCount = 7;
  auto started = LevelManger::Instance().gameStartTime;
  int held = game->HeldWatermelon()->cur_level();
  int next = game->NextLevel();
  std::vector<FruitData> board = game->Creater()->GetWatermelons();

  harness.Engine().SendApplicationPause(true);
  ASSERT_EQ(SavedBoard().fruitDatas.size(), 4u);

  harness.Clock().Advance(std::chrono::hours{2});
  game->RestartGame();
  harness.RunFrames(1);
  std::vector<FruitData> restored = game->Creater()->GetWatermelons();
  ASSERT_EQ(restored.size(), board.size());
  for (size_t i = 0; i < board.size(); ++i) {
    EXPECT_EQ(restored[i].fruitLevel, board[i].fruitLevel);
    EXPECT_NEAR(restored[i].posx, board[i].posx, 0.5f);
    EXPECT_NEAR(restored[i].posy, board[i].posy, 0.5f);
  }
  EXPECT_EQ(GlobalDataManager::Instance().score(), 123);
  EXPECT_EQ(LevelManger::Instance().mergeCount, 7);
  EXPECT_EQ(LevelManger::Instance().gameStartTime, started);
  EXPECT_EQ(game->HeldWatermelon()->cur_level(), held);
  EXPECT_EQ(game->NextLevel(), next);
  // Kept until the resumed game is saved again or ends: a crash right now must not lose it.
  EXPECT_EQ(SavedBoard().fruitDatas.size(), 4u);
  ASSERT_TRUE(TapPart("btn_pause"));
  harness.RunSeconds(0.5f);
  ASSERT_TRUE(TapPart("btn_restart"));
  EXPECT_TRUE(SavedBoard().fruitDatas.empty()) << "a restored board is not restored twice";
}

TEST_F(BoardPersistenceTest, ALostGameSavesNoBoard) {
  PlaceBoard();
  harness.Engine().SendApplicationPause(true);
  ASSERT_FALSE(SavedBoard().fruitDatas.empty());
  Watermelon& high = Place(2, {0, game->DangerLine()->LocalPosition().y});
  high.Body()->SetGravityScale(0);
  high.gravity = 0;
  ASSERT_TRUE(harness.RunUntil([&] { return game->State() == GameState::over; }, 2));
  EXPECT_TRUE(SavedBoard().fruitDatas.empty()) << "losing clears the saved board";
  harness.Engine().SendApplicationPause(true);
  EXPECT_TRUE(SavedBoard().fruitDatas.empty());
}

TEST_F(BoardPersistenceTest, RestartFromThePausePanelStartsEmptyAlthoughABoardWasSaved) {
  PlaceBoard();
  harness.Engine().SendApplicationPause(true);
  ASSERT_TRUE(TapPart("btn_pause"));
  harness.RunSeconds(0.5f);
  ASSERT_TRUE(TapPart("btn_restart"));
  harness.RunSeconds(0.5f);
  EXPECT_TRUE(game->Creater()->GetWatermelons().empty());
  EXPECT_TRUE(SavedBoard().fruitDatas.empty());
  EXPECT_EQ(GlobalDataManager::Instance().score(), 0);
}

TEST_F(BoardPersistenceTest, HomeFromThePausePanelSavesTheScoreBeforeResettingIt) {
  PlaceBoard();
  GlobalDataManager::Instance().score(321);
  ASSERT_TRUE(TapPart("btn_pause"));
  harness.RunSeconds(0.5f);
  ASSERT_TRUE(TapPart("btn_main"));
  harness.RunSeconds(1);
  EXPECT_EQ(SavedBoard().lastScore, 321);
  EXPECT_EQ(SavedBoard().fruitDatas.size(), 4u);
  EXPECT_EQ(GlobalDataManager::Instance().score(), 0);
  EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Welcome>());
  EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_MainGame>());
}

TEST_F(BoardPersistenceTest, HomeDuringALineCheckKeepsTheSavedBoardWhileTheMenuIsShown) {
  PlaceBoard();
  // Too high: its line check would end the game 1.5 s after it entered the line.
  Watermelon& high = Place(2, {0, game->DangerLine()->LocalPosition().y});
  high.Body()->SetGravityScale(0);
  high.gravity = 0;
  GlobalDataManager::Instance().score(77);
  int rounds = PlayerSave_PlayerDataManager::Instance().gameRounds();
  harness.RunSeconds(0.2f);
  ASSERT_TRUE(TapPart("btn_pause"));
  harness.RunSeconds(0.3f);
  ASSERT_TRUE(TapPart("btn_main"));
  ASSERT_EQ(SavedBoard().fruitDatas.size(), 5u);
  std::vector<FruitData> saved = SavedBoard().fruitDatas;

  harness.RunSeconds(2);
  ASSERT_EQ(SavedBoard().fruitDatas.size(), saved.size()) << "the check must not end the game left for the menu";
  for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(SavedBoard().fruitDatas[i].fruitLevel, saved[i].fruitLevel);
  EXPECT_EQ(SavedBoard().lastScore, 77);
  EXPECT_EQ(PlayerSave_PlayerDataManager::Instance().gameRounds(), rounds);
  EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_Lose>());
  EXPECT_FALSE(harness.Find("img_lose")->ActiveSelf()) << "no warning left blinking behind the menu";
  engine::SceneNode* resume = harness.Find("btn_Continue");
  ASSERT_TRUE(resume);
  EXPECT_TRUE(resume->ActiveInHierarchy());
}

// --- save and kill: the child half runs only when the parent half starts it

constexpr const char* kChildDir = "PLUMORA_BOARD_CHILD_DIR";
constexpr int kDrops = 20;

// The board as a continued game would start from it: a merge still gliding counts as done.
nlohmann::json BoardOf(Panel_MainGame& game) {
  nlohmann::json pieces = nlohmann::json::array();
  for (const WatermelonCreater::KeptPiece& piece : game.Creater()->BoardToKeep())
    pieces.push_back({piece.data.fruitLevel, piece.data.posx, piece.data.posy});
  LevelManger& level = LevelManger::Instance();
  return {{"pieces", pieces},
          {"score", GlobalDataManager::Instance().score()},
          {"held", game.HeldWatermelon() ? game.HeldWatermelon()->cur_level() : 0},
          {"merges", level.mergeCount + game.Creater()->MergesUnderWay()},
          {"start", level.gameStartTime.time_since_epoch().count()}};
}

// Boots over the data folder and waits for the menu.
std::unique_ptr<GameHarness> BootOver(const fs::path& dir, engine::UtcTime now) {
  auto harness = std::make_unique<GameHarness>(HarnessOptions{.now = now, .dataDir = dir.string()});
  engine::PlayerPrefs::SetString("UserName", "Tester");
  EXPECT_TRUE(harness->RunUntil([] { return UIManager::Instance().IsWindowShown<Panel_Welcome>(); }, 3));
  harness->RunSeconds(0.6f);
  return harness;
}

// The play window as soon as it shows (its board just built).
Panel_MainGame* WaitForGame(GameHarness& harness) {
  harness.RunUntil([] { return UIManager::Instance().IsWindowShown<Panel_MainGame>(); }, 3);
  return GlobalDataManager::Instance().mainGame.Get();
}

// Writes `json` to `dir/name` in one step, so the parent never reads half of it.
void Publish(const fs::path& dir, const std::string& name, const nlohmann::json& json) {
  std::ofstream(dir / (name + ".part")) << json.dump();
  fs::rename(dir / (name + ".part"), dir / name);
}

// Still running, as a game in the background is, until the system kills it.
[[noreturn]] void WaitToBeKilled(GameHarness& harness) {
  while (true) {
    harness.RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(BoardKillChild, PlaysThenGoesToTheBackgroundAndWaitsToBeKilled) {
  const char* dir = std::getenv(kChildDir);
  if (!dir) GTEST_SKIP() << "the child half of BoardKillTest";
  // A seeded game, so every run drops the same fruits and the board is as full as the checks expect.
  Utils::SetRandomSeed(3);
  auto harness = BootOver(dir, HarnessOptions{}.now - std::chrono::hours{30});
  ASSERT_TRUE(harness->Tap("btn_start"));
  Panel_MainGame* game = WaitForGame(*harness);
  ASSERT_TRUE(game);
  harness->RunSeconds(0.7f);  // past the loading cover, which takes the touches while it fades
  engine::Vector2 area = harness->ScreenCenter(*harness->Find("img_dragArea"));
  for (int i = 0; i < kDrops; ++i) {
    engine::Vector2 at{area.x + ((i * 7) % 9 - 4) * 45.0f, area.y};
    engine::Input::PointerDown(0, at);
    harness->RunFrames(1);
    engine::Input::PointerUp(0, at);
    harness->RunSeconds(0.6f);
  }
  harness->RunSeconds(1);
  harness->Engine().SendApplicationPause(true);
  Publish(dir, "board.json", BoardOf(*game));
  WaitToBeKilled(*harness);
}

TEST(BoardKillChild, ContinuesThenWaitsToBeKilled) {
  const char* dir = std::getenv(kChildDir);
  if (!dir) GTEST_SKIP() << "the child half of BoardKillTest";
  auto harness = BootOver(dir, HarnessOptions{}.now);
  ASSERT_TRUE(harness->Tap("btn_Continue"));
  Panel_MainGame* game = WaitForGame(*harness);
  ASSERT_TRUE(game);
  // The board as rebuilt; the resumed game then runs on, and is never saved, until it is killed.
  Publish(dir, "continued.json", BoardOf(*game));
  WaitToBeKilled(*harness);
}

// Runs one child half over `dir` and kills it with SIGKILL as soon as it has published `file`.
nlohmann::json RunChildUntilKilled(const std::string& test, const fs::path& dir, const std::string& file) {
  std::string filter = "--gtest_filter=BoardKillChild." + test;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(std::string(kChildDir) + "=" + dir.string());
  std::vector<char*> envp, argv;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string exe = fs::read_symlink("/proc/self/exe").string();
  argv = {exe.data(), filter.data(), nullptr};
  pid_t child = 0;
  EXPECT_EQ(posix_spawn(&child, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
  if (!child) return {};

  fs::path published = dir / file;
  for (int i = 0; i < 600 && !fs::exists(published); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(fs::exists(published)) << test << " never got there";
  if (!fs::exists(published)) return {};
  return nlohmann::json::parse(std::ifstream(published));
}

// Continues the saved game in a new process and expects the board of `expected` in it.
void ExpectContinuedBoard(const fs::path& dir, const nlohmann::json& expected) {
  auto harness = BootOver(dir, HarnessOptions{}.now);
  ASSERT_TRUE(harness->Find("btn_Continue")->ActiveInHierarchy());
  ASSERT_TRUE(harness->Tap("btn_Continue"));
  Panel_MainGame* game = WaitForGame(*harness);
  ASSERT_TRUE(game);
  nlohmann::json got = BoardOf(*game);
  EXPECT_EQ(got["score"], expected["score"]);
  EXPECT_EQ(got["held"], expected["held"]);
  EXPECT_EQ(got["merges"], expected["merges"]);
  EXPECT_EQ(got["start"], expected["start"]);
  ASSERT_EQ(got["pieces"].size(), expected["pieces"].size());
  // Read in the frame after the rebuild: the pieces have only begun to settle again.
  float tolerance = 2 * game->Node().LossyScale().x;
  for (size_t i = 0; i < got["pieces"].size(); ++i) {
    EXPECT_EQ(got["pieces"][i][0], expected["pieces"][i][0]) << i;
    EXPECT_NEAR(got["pieces"][i][1].get<float>(), expected["pieces"][i][1].get<float>(), tolerance) << i;
    EXPECT_NEAR(got["pieces"][i][2].get<float>(), expected["pieces"][i][2].get<float>(), tolerance) << i;
  }
}

TEST(SavedBoardTest, AnImpossibleBoardIsKeptAsideAndTheMenuOffersNoContinue) {
  TempDir dir;
  std::string pieces;
  for (int i = 0; i < 1000; ++i) pieces += (i ? "," : "") + std::string(R"({"fruitLevel":1,"posx":0.0,"posy":-2.0})");
  const std::string board = R"({"lastScore":7,"nowWatermelonLevel":1,"nextWatermelonLevel":2,"fruitDatas":[)" + pieces +
                            R"(],"lastGameStartTime":"03/09/2026 21:30:00","lastGameMergeCount":0})";
  ASSERT_TRUE(engine::PlayerPrefs::OpenFile(dir.path / engine::PlayerPrefs::kFileName));
  engine::PlayerPrefs::SetString(PlayerSave_LevelManager::saveName, board);
  engine::PlayerPrefs::Install(nullptr);

  engine::LogCapture log;
  auto harness = BootOver(dir.path, HarnessOptions{}.now);
  EXPECT_FALSE(harness->Find("btn_Continue")->ActiveInHierarchy());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "1000 pieces"));
  EXPECT_EQ(engine::PlayerPrefs::GetString("playerSave_LevelData.corrupt"), board);
}

// The shipped assets with the piece template damaged.
class BrokenPieceTemplate : public engine::DirectorySource {
 public:
  BrokenPieceTemplate() : DirectorySource(engine::Resources::Root()) {}

 protected:
  std::optional<std::vector<uint8_t>> ReadFile(std::string_view file) override {
    if (file == "UIPrefabs/Common/Watermelon.json") return std::vector<uint8_t>{'{', '"', 'n'};
    return DirectorySource::ReadFile(file);
  }
};

TEST(SavedBoardTest, ABoardThePieceTemplateCannotRebuildIsKeptAndThePlayerTold) {
  TempDir dir;
  const std::string board =
      R"({"lastScore":57,"nowWatermelonLevel":2,"nextWatermelonLevel":3,"fruitDatas":[{"fruitLevel":4,"posx":0.0,)"
      R"("posy":-3.4},{"fruitLevel":2,"posx":1.0,"posy":-3.5}],"lastGameStartTime":"03/09/2026 21:30:00","lastGameMergeCount":3})";
  ASSERT_TRUE(engine::PlayerPrefs::OpenFile(dir.path / engine::PlayerPrefs::kFileName));
  engine::PlayerPrefs::SetString(PlayerSave_LevelManager::saveName, board);
  engine::PlayerPrefs::Install(nullptr);
  engine::Resources::SetSource(std::make_shared<BrokenPieceTemplate>());
  {
    auto harness = BootOver(dir.path, HarnessOptions{}.now);
    ASSERT_TRUE(harness->Tap("btn_Continue"));
    Panel_MainGame* game = WaitForGame(*harness);
    ASSERT_TRUE(game);
    harness->RunSeconds(1);
    EXPECT_TRUE(game->Creater()->GetActiveChildren().empty());
    EXPECT_EQ(harness->ReadText("lb_notice"),
              LocalizedOrKey("The saved game could not be rebuilt; it is kept."));
    // The message box names the broken file; once it is closed the player plays on.
    ASSERT_TRUE(UIManager::Instance().IsWindowShown<Panel_Messagebox>());
    EXPECT_NE(harness->ReadText("txt_Detial").find("UIPrefabs/Common/Watermelon.json"), std::string::npos);
    UIManager::Instance().HideWindow<Panel_Messagebox>(Animate::No);
    // Neither going to the background nor Restart puts the empty box in the board's place.
    harness->Engine().SendApplicationPause(true);
    harness->Engine().SendApplicationPause(false);
    EXPECT_EQ(engine::PlayerPrefs::GetString(PlayerSave_LevelManager::saveName), board);
    auto tapPart = [&](std::string_view name) {
      engine::SceneNode* part = game->Node().FindDescendant(name);
      if (!part || !part->ActiveInHierarchy()) return false;
      engine::Vector2 at = harness->ScreenCenter(*part);
      engine::Input::PointerDown(0, at);
      harness->RunFrames(1);
      engine::Input::PointerUp(0, at);
      harness->RunSeconds(0.5f);
      return true;
    };
    ASSERT_TRUE(tapPart("btn_pause"));
    ASSERT_TRUE(tapPart("btn_restart"));
    harness->Engine().SendApplicationPause(true);
    EXPECT_EQ(engine::PlayerPrefs::GetString(PlayerSave_LevelManager::saveName), board);
  }
  engine::Resources::SetSource(nullptr);
  auto harness = BootOver(dir.path, HarnessOptions{}.now);
  EXPECT_TRUE(harness->Find("btn_Continue")->ActiveInHierarchy()) << "the board waits for a mended game";
}

TEST(BoardKillTest, AKilledGameContinuesWithItsBoard) {
  TempDir dir;
  nlohmann::json expected = RunChildUntilKilled("PlaysThenGoesToTheBackgroundAndWaitsToBeKilled", dir.path, "board.json");
  ASSERT_GE(expected["pieces"].size(), 5u);
  ExpectContinuedBoard(dir.path, expected);
}

TEST(BoardKillTest, AGameKilledRightAfterContinueContinuesAgain) {
  TempDir dir;
  nlohmann::json expected = RunChildUntilKilled("PlaysThenGoesToTheBackgroundAndWaitsToBeKilled", dir.path, "board.json");
  ASSERT_FALSE(expected["pieces"].empty());
  nlohmann::json continued = RunChildUntilKilled("ContinuesThenWaitsToBeKilled", dir.path, "continued.json");
  ASSERT_EQ(continued["pieces"].size(), expected["pieces"].size()) << "the first continue rebuilt the board";
  ExpectContinuedBoard(dir.path, expected);
}

}  // namespace
}  // namespace plumora::testing
