// The end-of-game popup through the real window manager: every showing reads the score, the name
// and the best score afresh, and restart clears the lost game, starts one new game on the play
// window and hides the popup only once its panel has popped out. The back key is the restart
// button.
#include "game/panel_lose.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "config/localization_text.h"
#include "engine/gui/input.h"
#include "engine/store/player_prefs.h"
#include "game/panel_main_game.h"
#include "rank/rank_components.h"
#include "save/global_data_manager.h"
#include "support/harness.h"
#include "support/temp_dir.h"
#include "ui/popups/popup_components.h"
#include "ui/ui.h"
#include "ui/ui_components.h"
#include "ui/widgets/widgets.h"

namespace plumora {
namespace {

// Stands in for the play window, counting the games it is asked to start.
class CountingPlayWindow : public Panel_MainGame {
 public:
  void RestartGame() override { ++restarts; }
  int restarts = 0;
};

class PanelLoseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterUiComponents();
    RegisterWidgets();
    RegisterRankComponents();
    RegisterPopupComponents();
    LocalizationText::Register();
    ASSERT_TRUE(UIManager::Instance().Root());
  }

  void Open() {
    ASSERT_TRUE(UIManager::Instance().ShowWindow<Panel_Lose>());
    harness.RunSeconds(0.5f);
  }
  bool Shown() { return UIManager::Instance().IsWindowShown<Panel_Lose>(); }
  float SafeAreaScale() { return harness.Find("safeArea")->LocalScale().x; }

  GlobalDataManager& Data() { return GlobalDataManager::Instance(); }

  testing::GameHarness harness{{.bootGame = false}};
};

TEST_F(PanelLoseTest, EveryShowingShowsTheScoreTheNameAndTheBest) {
  struct Case {
    int score, best;
    std::optional<std::string> name;
    std::string shownName;
  };
  // The window is kept between games, so the second showing must not repeat the first.
  const Case cases[] = {{345, 900, "Plum", "Plum"}, {1280, 1280, std::nullopt, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    Data().score(c.score);
    Data().highest_score(c.best);
    if (c.name) Data().UserName(*c.name);
    Open();
    EXPECT_EQ(harness.ReadText("txt_score"), std::to_string(c.score));
    EXPECT_EQ(harness.ReadText("txt_HighestScore"), std::to_string(c.best));
    EXPECT_EQ(harness.ReadText("txt_Nmae"), c.shownName);
    UIManager::Instance().HideWindow<Panel_Lose>(Animate::No);
    engine::PlayerPrefs::DeleteKey("UserName");
  }
}

TEST_F(PanelLoseTest, PanelPopsInFromSmallToFullSize) {
  ASSERT_TRUE(UIManager::Instance().ShowWindow<Panel_Lose>());
  harness.RunFrames(1);
  EXPECT_LT(SafeAreaScale(), 0.5f);
  harness.RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(SafeAreaScale(), 1);
}

TEST_F(PanelLoseTest, RestartClearsTheGameAndHidesAfterThePopOut) {
  Data().islose = true;
  Data().score(120);
  Open();
  ASSERT_TRUE(harness.Tap("btn_restart"));
  EXPECT_FALSE(Data().islose);
  EXPECT_EQ(Data().score(), 0);
  harness.RunSeconds(0.2f);
  EXPECT_TRUE(Shown()) << "still popping out";
  harness.RunSeconds(0.3f);
  EXPECT_FALSE(Shown());
  EXPECT_FLOAT_EQ(SafeAreaScale(), 0.2f);
}

TEST_F(PanelLoseTest, ASecondTapWhilePoppingOutStartsNoSecondGame) {
  engine::SceneNode& node = harness.Scene().CreateNode("PlayWindow");
  auto& game = node.AddComponent<CountingPlayWindow>();
  Data().mainGame = &game;
  Open();
  ASSERT_TRUE(harness.Tap("btn_restart"));
  harness.RunSeconds(0.15f);  // past the click guard, inside the 0.4 s pop-out
  ASSERT_TRUE(harness.Tap("btn_restart"));
  harness.RunSeconds(0.5f);
  EXPECT_EQ(game.restarts, 1);
  EXPECT_FALSE(Shown());

  Open();
  EXPECT_FLOAT_EQ(SafeAreaScale(), 1) << "pops in again after the pop-out left it small";
  ASSERT_TRUE(harness.Tap("btn_restart"));
  EXPECT_EQ(game.restarts, 2);
  Data().mainGame = nullptr;
}

TEST_F(PanelLoseTest, BackRestartsAsTheButtonDoesAndOnlyOnce) {
  auto pressBack = [this] {
    engine::Input::KeyDown(engine::KeyCode::Escape);
    harness.RunFrames(1);
    engine::Input::KeyUp(engine::KeyCode::Escape);
    harness.RunFrames(1);
  };
  engine::SceneNode& node = harness.Scene().CreateNode("PlayWindow");
  auto& game = node.AddComponent<CountingPlayWindow>();
  Data().mainGame = &game;
  Data().islose = true;
  Data().score(120);
  Open();
  pressBack();
  EXPECT_FALSE(Data().islose);
  EXPECT_EQ(Data().score(), 0);
  EXPECT_EQ(game.restarts, 1);
  harness.RunSeconds(0.15f);
  pressBack();  // inside the pop-out, where the window is still the top one
  harness.RunSeconds(0.5f);
  EXPECT_EQ(game.restarts, 1);
  EXPECT_FALSE(Shown());
  Data().mainGame = nullptr;
}

// A long board title ("Мировой рейтинг за сегодня") fills its box, so the box must stop short of
// the crown beside the last score or the title's last letters run under it.
TEST_F(PanelLoseTest, TheBoardTitleStopsBeforeTheCrown) {
  Open();
  engine::SceneNode* board = harness.Find("rank");
  ASSERT_TRUE(board);
  auto rect = [board](std::string_view name) {
    engine::Vector2 corners[4];
    engine::SceneNode* node = name.empty() ? board : board->FindDescendant(name);
    EXPECT_TRUE(node) << name;
    if (node) node->WorldCorners(corners);
    return std::pair{corners[0], corners[2]};  // bottom-left, top-right
  };
  auto [titleMin, titleMax] = rect("txt_title");
  auto [crownMin, crownMax] = rect("img_crown");
  auto [boardMin, boardMax] = rect("");
  EXPECT_LT(titleMax.x, crownMin.x);
  EXPECT_GT(titleMin.x, boardMin.x);
}

TEST_F(PanelLoseTest, ScreenshotWithAScoreAndAName) {
  Data().score(2360);
  Data().highest_score(4815);
  Data().UserName("PlumKing");
  Open();
  testing::TempDir dir;
  EXPECT_TRUE(harness.Screenshot((dir.path / "panel_lose.png").string()));
}

}  // namespace
}  // namespace plumora
