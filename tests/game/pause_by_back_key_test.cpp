// The back key in the play window, through the window manager as a phone's back button reaches
// it: back pauses, back again resumes, and a game that is ending keeps the key from opening a
// pause panel over its clear-out.
#include <gtest/gtest.h>

#include "engine/gui/input.h"
#include "game/cloud.h"
#include "game/panel_lose.h"
#include "game/play_fixture.h"
#include "ui/widgets/g_screen_drag_input.h"

namespace plumora::testing {
namespace {

class PauseByBackKeyTest : public PlayFixture {
 protected:
  void PressBack() {
    engine::Input::KeyDown(engine::KeyCode::Escape);
    harness.RunFrames(1);
    engine::Input::KeyUp(engine::KeyCode::Escape);
    harness.RunFrames(1);
  }
  bool PausePanelOpen() { return harness.Find("tra_pause")->ActiveSelf(); }
  bool CloudTakesAim() { return game->GetCloud()->GetComponent<G_ScreenDragInput>()->isEnable; }
  float Line() const { return game->DangerLine()->LocalPosition().y; }
  // A weightless piece across the danger line: the line check ends the game 1.5 s later.
  void PieceAtTheLine() {
    Watermelon& piece = Place(2, {0, Line()});
    piece.Body()->SetGravityScale(0);
    piece.gravity = 0;
  }
  bool LoseShown() { return UIManager::Instance().IsWindowShown<Panel_Lose>(); }
};

TEST_F(PauseByBackKeyTest, BackPausesAndBackAgainResumes) {
  PressBack();
  harness.RunSeconds(0.5f);
  EXPECT_TRUE(PausePanelOpen());
  EXPECT_FALSE(CloudTakesAim());
  ASSERT_TRUE(harness.Tap("img_dragArea"));
  harness.RunSeconds(0.5f);
  EXPECT_TRUE(Pieces().empty()) << "the panel takes the tap";

  PressBack();
  harness.RunSeconds(0.5f);
  EXPECT_FALSE(PausePanelOpen());
  EXPECT_TRUE(CloudTakesAim());
  ASSERT_TRUE(harness.Tap("img_dragArea"));
  harness.RunSeconds(0.5f);
  EXPECT_EQ(Pieces().size(), 1u);
}

TEST_F(PauseByBackKeyTest, ASecondBackWhileThePanelIsStillOpeningLetsItOpen) {
  PressBack();
  harness.RunSeconds(0.1f);
  PressBack();
  harness.RunSeconds(0.6f);
  EXPECT_TRUE(PausePanelOpen());
  EXPECT_FALSE(CloudTakesAim());
  PressBack();
  harness.RunSeconds(0.5f);
  EXPECT_FALSE(PausePanelOpen());
  EXPECT_TRUE(CloudTakesAim());
}

// Back pressed while the game is being decided: during the line check the game is still on, so it
// pauses, and losing then closes the panel; during the clear-out the game is over and back opens
// nothing. Either way the game-over window follows with the cloud off.
struct EndingCase {
  const char* name;
  float secondsAfterThePieceReachesTheLine;
  bool panelOpensOnBack;
};

class BackWhileAGameEndsTest : public PauseByBackKeyTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(BackWhileAGameEndsTest, TheGameOverWindowFollowsWithNoPausePanel) {
  const EndingCase& c = GetParam();
  PieceAtTheLine();
  harness.RunSeconds(c.secondsAfterThePieceReachesTheLine);
  ASSERT_FALSE(LoseShown());
  PressBack();
  harness.RunSeconds(0.1f);
  EXPECT_EQ(PausePanelOpen(), c.panelOpensOnBack);

  ASSERT_TRUE(harness.RunUntil([&] { return LoseShown(); }, 5));
  EXPECT_EQ(game->State(), GameState::over);
  EXPECT_FALSE(PausePanelOpen());
  EXPECT_FALSE(CloudTakesAim());
}

INSTANTIATE_TEST_SUITE_P(Moments, BackWhileAGameEndsTest,
                         ::testing::Values(EndingCase{"DuringTheLineCheck", 0.5f, true},
                                           EndingCase{"DuringTheClearOut", 2.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plumora::testing
