// The windows that move their content out from under a phone's notch: their controls come down
// below it and keep their size, the play box stays where it stands without a notch (its physics is
// the game's), and what shades the screen still shades all of it. The leaderboard
// window's board used to be squeezed to half its width and pushed off the screen's left edge, as the
// rect it adapts was the fixed board itself, not one spanning the window; the pause panel's shade
// left the notch's band and the foot of the screen bright.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/platform/safe_area.h"
#include "game/panel_main_game.h"
#include "rank/panel_rank.h"
#include "support/drawn_in_every_language.h"
#include "support/drawn_ink.h"
#include "support/harness.h"
#include "ui/ui.h"
#include "ui/ui_tools.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora::testing {
namespace {

// 390 x 844 points at 3 pixels a point, with its notch and gesture bar.
constexpr int kWidth = 1170, kHeight = 2532;
constexpr float kNotch = 141, kGestureBar = 102;

template <class Window>
BaseWindow* Shown() {
  return UIManager::Instance().GetWindow<Window>(AutoCreate::No, AutoShow::No);
}

struct Part {
  BaseWindow* (*window)();
  const char* name;
  // The box's walls and floor, which stand where they do without the notch.
  bool physics = false;
};
const Part kParts[] = {
    {Shown<Panel_Welcome>, "img_bestPlate"},       {Shown<Panel_Welcome>, "img_levelPlate"},
    {Shown<Panel_MainGame>, "btn_pause"},          {Shown<Panel_MainGame>, "tra_best"},
    {Shown<Panel_Rank>, "img_Board"},              {Shown<Panel_Rank>, "btn_Back"},
    {Shown<Panel_MainGame>, "coll_wallLeft", true}, {Shown<Panel_MainGame>, "coll_buttom", true},
};

// Where each part stands once the windows are open, on the phone with or without its notch.
std::vector<ScreenBox> PlaceParts(bool notched) {
  if (notched) engine::SafeArea::Set(engine::Rect{0, kGestureBar, kWidth, kHeight - kNotch - kGestureBar});
  std::vector<ScreenBox> placed;
  {
    GameHarness game({.width = kWidth, .height = kHeight});
    EXPECT_NO_FATAL_FAILURE(StartUpNamed(game));
    UIManager::Instance().ShowWindow<Panel_MainGame>();
    UIManager::Instance().ShowWindow<Panel_Rank>();
    game.RunSeconds(1);
    for (const Part& part : kParts) {
      BaseWindow* window = part.window();
      engine::SceneNode* node = window ? UITools::FindDeepChild(window->Node(), part.name) : nullptr;
      EXPECT_TRUE(node) << part.name;
      placed.push_back(node ? BoxOf(*node) : ScreenBox{});
    }
  }
  engine::SafeArea::Set(std::nullopt);
  return placed;
}

TEST(NotchedPhoneTest, TheTopControlsComeDownBelowTheNotchAndKeepTheirSizeAndTheBoxStaysPut) {
  const std::vector<ScreenBox> plain = PlaceParts(false);
  const std::vector<ScreenBox> notched = PlaceParts(true);
  ASSERT_EQ(plain.size(), notched.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    SCOPED_TRACE(kParts[i].name);
    if (kParts[i].physics) {
      // A recorded game is replayed on a screen without one.
      EXPECT_NEAR(notched[i].left, plain[i].left, 0.01f);
      EXPECT_NEAR(notched[i].bottom, plain[i].bottom, 0.01f);
      EXPECT_NEAR(notched[i].top, plain[i].top, 0.01f);
      continue;
    }
    EXPECT_LE(notched[i].top, kHeight - kNotch + 0.5f);
    EXPECT_GE(notched[i].left, -0.5f);
    EXPECT_LE(notched[i].right, kWidth + 0.5f);
    EXPECT_NEAR(notched[i].right - notched[i].left, plain[i].right - plain[i].left, 0.5f);
    EXPECT_NEAR(notched[i].top - notched[i].bottom, plain[i].top - plain[i].bottom, 0.5f);
  }
}

TEST(NotchedPhoneTest, ThePausePanelsShadeCoversTheWholeScreen) {
  engine::SafeArea::Set(engine::Rect{0, kGestureBar, kWidth, kHeight - kNotch - kGestureBar});
  {
    GameHarness game({.width = kWidth, .height = kHeight});
    ASSERT_NO_FATAL_FAILURE(StartUpNamed(game));
    BaseWindow* play = UIManager::Instance().ShowWindow<Panel_MainGame>();
    ASSERT_TRUE(play);
    game.RunSeconds(1);
    ASSERT_TRUE(game.Tap("btn_pause"));
    game.RunSeconds(1);
    engine::SceneNode* pause = UITools::FindDeepChild(play->Node(), "tra_pause");
    ASSERT_TRUE(pause && pause->ActiveInHierarchy());
    engine::SceneNode* shade = UITools::FindDeepChild(*pause, "img_shade");
    ASSERT_TRUE(shade);
    const ScreenBox box = BoxOf(*shade);
    EXPECT_LE(box.left, 0.5f);
    EXPECT_LE(box.bottom, 0.5f);
    EXPECT_GE(box.right, kWidth - 0.5f);
    EXPECT_GE(box.top, kHeight - 0.5f);
  }
  engine::SafeArea::Set(std::nullopt);
}

}  // namespace
}  // namespace plumora::testing
