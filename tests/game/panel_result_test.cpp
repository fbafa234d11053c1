// The level result through the real window manager: the payload picks the board, a win moves the
// current level on and unlocks it only when it was locked, and the buttons leave the window for
// the play window, the main menu or the promotion page (caught by a recording URL opener).
#include "game/panel_result.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "config/localization_text.h"
#include "engine/gui/canvas.h"
#include "engine/gui/input.h"
#include "engine/gui/sorting_layers.h"
#include "engine/platform/open_url.h"
#include "save/global_data_manager.h"
#include "support/harness.h"
#include "support/temp_dir.h"
#include "support/url_recorder.h"
#include "ui/popups/popup_components.h"
#include "ui/ui.h"
#include "ui/ui_components.h"
#include "ui/ui_tools.h"
#include "ui/welcome/panel_welcome.h"
#include "ui/widgets/widgets.h"

namespace plumora {
namespace {

namespace fs = std::filesystem;


// Stands in for the play window, counting the games it is asked to start.
class CountingPlayWindow : public Panel_MainGame {
 public:
  // Replaces the real restart, so a test can tell one request from two without a game running.
  void RestartGame() override { ++restarts; }
  int restarts = 0;
};

// Shows the result window without booting the game, so SetUp registers the components and sorting
// layers that a normal start would have provided. Tests hand the window a payload through Open,
// act on it with Press or PressBack, and then read the global data, the window manager or the
// recorded address. Each of these helpers runs the harness for half a second, so that animations
// are over before the test goes on.
class PanelResultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterUiComponents();
    RegisterPopupComponents();
    RegisterWidgets();
    LocalizationText::Register();
    // The names are set before a window opens; the first test expects the result's canvas to be in
    // "pop".
    engine::SortingLayers::SetNames({"Default", "pop"});
    recorder_.Install();
    // A fatal failure in SetUp makes gtest skip the test's body, so no test runs without a root
    // for its windows.
    ASSERT_TRUE(UIManager::Instance().Root());
  }
  // The data manager is a singleton and outlives the test, while the play window belongs to this
  // test's scene. Left set, the pointer would dangle in the next test.
  void TearDown() override { Data().mainGame = nullptr; }

  Panel_Result* Open(UIWindowContextDataPtr data) {
    Panel_Result* window = UIManager::Instance().ShowWindow<Panel_Result>(std::move(data));
    harness.RunSeconds(0.5f);
    return window;
  }
  // The window looks for its result under the key "win", for a loss as well; the value has to be a
  // ResultType.
  Panel_Result* Open(ResultType result) { return Open(std::make_shared<UIWindowContextData>("win", result)); }
  // The window shrinks away before it is gone.
  void Close() {
    UIManager::Instance().DestroyWindow<Panel_Result>();
    harness.RunSeconds(0.5f);
  }

  // Both boards carry buttons of the same names, so a button is found on the board in view.
  void Press(std::string_view board, std::string_view button) {
    engine::SceneNode* panel = harness.Find(board);
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after a
    // failed press still run and may fail too.
    ASSERT_TRUE(panel && panel->ActiveInHierarchy()) << board;
    engine::SceneNode* node = UITools::FindDeepChild(*panel, button);
    ASSERT_TRUE(node) << button;
    engine::Vector2 at = harness.ScreenCenter(*node);
    engine::Input::PointerDown(0, at);
    harness.RunFrames(1);
    engine::Input::PointerUp(0, at);
    harness.RunFrames(1);
    harness.RunSeconds(0.5f);
  }
  void PressBack() {
    engine::Input::KeyDown(engine::KeyCode::Escape);
    harness.RunFrames(1);
    engine::Input::KeyUp(engine::KeyCode::Escape);
    harness.RunFrames(1);
    harness.RunSeconds(0.5f);
  }
  std::optional<std::string> Opened() { return recorder_.Opened(); }
  // Reads the board's own flag, so it still answers for a board inside a hidden window. The name
  // must exist in the scene.
  bool Active(std::string_view name) { return harness.Find(name)->ActiveSelf(); }

  GlobalDataManager& Data() { return GlobalDataManager::Instance(); }

  // Members are built in order of declaration and destroyed in reverse, so the recorder exists
  // before the harness and outlasts it.
  testing::UrlRecorder recorder_;
  testing::GameHarness harness{{.bootGame = false}};
};

TEST_F(PanelResultTest, ShowsTheBoardOfTheResultInTheDrawingGroupPop) {
  // The second win checks that the board also switches back after a loss.
  for (ResultType result : {ResultType::Win, ResultType::Lose, ResultType::Win}) {
    bool win = result == ResultType::Win;
    SCOPED_TRACE(win ? "win" : "lose");
    Panel_Result* window = Open(result);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->IsWin(), win);
    EXPECT_EQ(Active("tra_win"), win);
    EXPECT_EQ(Active("tra_lose"), !win);
    // Hides without destroying, so the window can still be found after the loop, and without
    // animation, so it is out of the way before the next round.
    UIManager::Instance().HideWindow<Panel_Result>(Animate::No);
  }
  auto* canvas = harness.Find("Panel_Result")->GetComponent<engine::Canvas>();
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas->sortingLayerName, "pop");
}

TEST_F(PanelResultTest, AWinMovesTheLevelOnAndUnlocksItOnlyWhenLocked) {
  struct Case {
    const char* what;
    ResultType result;
    int current, unlocked;
    int currentAfter, unlockedAfter;
  };
  // A win adds one to the current level, and the unlocked level follows only if that passes it: 4
  // of 4 gives 5 and unlocks 5, 2 of 7 gives 3 and leaves 7, and 6 of 7 gives 7, which was
  // unlocked already.
  const Case cases[] = {
      {"win of the newest level", ResultType::Win, 4, 4, 5, 5},
      {"win of an old level", ResultType::Win, 2, 7, 3, 7},
      {"win just below the newest", ResultType::Win, 6, 7, 7, 7},
      {"loss", ResultType::Lose, 4, 4, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Data().curCheckPoint = c.current;
    Data().passCP(c.unlocked);
    ASSERT_TRUE(Open(c.result));
    // No button has been pressed yet: opening the window is what moves the level on.
    EXPECT_EQ(Data().curCheckPoint, c.currentAfter);
    EXPECT_EQ(Data().passCP(), c.unlockedAfter);
    Close();
  }
}

TEST_F(PanelResultTest, APayloadWithoutAResultShowsALossAndHandsOutNoLevel) {
  Data().curCheckPoint = 3;
  Data().passCP(3);
  // No payload at all, a proper result under the wrong key, and the right key with an int in place
  // of a ResultType. None may count as a win.
  const UIWindowContextDataPtr payloads[] = {
      nullptr,
      std::make_shared<UIWindowContextData>("result", ResultType::Win),
      std::make_shared<UIWindowContextData>("win", 0),
  };
  for (const UIWindowContextDataPtr& payload : payloads) {
    Panel_Result* window = Open(payload);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->IsWin());
    EXPECT_TRUE(Active("tra_lose"));
    Close();
  }
  // Checked once after all three payloads, as a level handed out by any of them would still show
  // here.
  EXPECT_EQ(Data().curCheckPoint, 3);
  EXPECT_EQ(Data().passCP(), 3);
}

// While the board shrinks away its buttons take no taps: the next tap is the new game's.
TEST_F(PanelResultTest, RestartClosesTheWindowAndStartsOneGame) {
  engine::SceneNode& node = harness.Scene().CreateNode("PlayWindow");
  auto& game = node.AddComponent<CountingPlayWindow>();
  // The result window reaches the play window through this pointer, so the restart lands in the
  // counter.
  Data().mainGame = &game;
  Open(ResultType::Lose);
  engine::SceneNode* board = harness.Find("tra_lose");
  ASSERT_TRUE(board);
  // Both positions are taken while the board has its full size; after the first tap it shrinks and
  // its buttons move.
  engine::Vector2 restart = harness.ScreenCenter(*UITools::FindDeepChild(*board, "btn_restart"));
  engine::Vector2 more = harness.ScreenCenter(*UITools::FindDeepChild(*board, "btn_wrif"));
  // The first tap restarts. The other two hit More Games and Restart again while the board is
  // closing, and must do nothing.
  for (engine::Vector2 at : {restart, more, restart}) {
    engine::Input::PointerDown(0, at);
    harness.RunFrames(1);
    engine::Input::PointerUp(0, at);
    // Short enough that the later taps still fall within the closing animation.
    harness.RunSeconds(0.12f);
  }
  EXPECT_EQ(game.restarts, 1);
  harness.RunSeconds(0.5f);
  EXPECT_FALSE(harness.Find("Panel_Result")) << "destroyed";
  // The opener is a process of its own: time for it to have written, had it been run.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(recorder_.AnythingOpened()) << "the promotion page opened from a board on its way out";
}

// The back key leaves as Home does, also while the board still pops in; a result that ignored it
// left a phone's player stuck on it.
TEST_F(PanelResultTest, HomeAndTheBackKeyCloseTheWindowAndShowTheMainMenuFromEitherBoard) {
  engine::SceneNode& node = harness.Scene().CreateNode("PlayWindow");
  auto& game = node.AddComponent<CountingPlayWindow>();
  Data().mainGame = &game;
  enum class Way { Home, BackKey, BackKeyDuringThePopIn };
  const std::pair<Way, const char*> ways[] = {
      {Way::Home, "Home"}, {Way::BackKey, "back key"}, {Way::BackKeyDuringThePopIn, "back key during the pop-in"}};
  for (const auto& [way, what] : ways) {
    for (ResultType result : {ResultType::Win, ResultType::Lose}) {
      SCOPED_TRACE(std::string(what) + (result == ResultType::Win ? ", win" : ", loss"));
      if (way == Way::BackKeyDuringThePopIn) {
        // Skips Open, whose half second would let the pop-in finish; after two frames the board is
        // still growing.
        ASSERT_TRUE(UIManager::Instance().ShowWindow<Panel_Result>(std::make_shared<UIWindowContextData>("win", result)));
        harness.RunFrames(2);
      } else {
        Open(result);
      }
      if (way == Way::Home)
        Press(result == ResultType::Win ? "tra_win" : "tra_lose", "btn_main");
      else
        PressBack();
      EXPECT_FALSE(harness.Find("Panel_Result")) << "destroyed";
      EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Welcome>());
      // Without this, the menu left from one round would satisfy the check in the next, even if
      // the window had not shown it.
      UIManager::Instance().DestroyWindow<Panel_Welcome>();
    }
  }
  // Counted over all six rounds, three ways from two boards.
  EXPECT_EQ(game.restarts, 0) << "going home starts no game";
}

TEST_F(PanelResultTest, MoreGamesOpensThePromotionPageFromEitherBoard) {
  for (ResultType result : {ResultType::Win, ResultType::Lose}) {
    // Clears the address from the round before, so the second board cannot pass on what the first
    // one opened.
    recorder_.Forget();
    Open(result);
    Press(result == ResultType::Win ? "tra_win" : "tra_lose", "btn_wrif");
    EXPECT_EQ(Opened(), "https://plumora.example/games");
    EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Result>()) << "the result stays";
    Close();
  }
}

TEST_F(PanelResultTest, ThePromotionPageFollowsTheBuildSettingsOverride) {
  setenv("PLUMORA_PROMOTION_URL", "https://games.example/plumora", 1);
  Open(ResultType::Win);
  // Unset before the press, yet the override is still expected: the address is taken when the
  // window opens, not when the button is tapped. Clearing it here also keeps it from later tests
  // in the same process.
  unsetenv("PLUMORA_PROMOTION_URL");
  Press("tra_win", "btn_wrif");
  EXPECT_EQ(Opened(), "https://games.example/plumora");
}

TEST_F(PanelResultTest, ScreenshotsOfBothBoards) {
  testing::TempDir dir;
  Open(ResultType::Win);
  EXPECT_TRUE(harness.Screenshot((dir.path / "panel_result_win.png").string()));
  // Closes the win first, so that the loss is drawn in a window of its own.
  Close();
  Open(ResultType::Lose);
  EXPECT_TRUE(harness.Screenshot((dir.path / "panel_result_lose.png").string()));
}

}  // namespace
}  // namespace plumora
