// The window base: clicks dispatched by name with the shared 0.1 s rule, the lock, the built-in
// open animation, the safe-area adaptation and the shorthands that go through the manager.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/gui/button.h"
#include "engine/gui/image.h"
#include "engine/gui/screen.h"
#include "engine/platform/safe_area.h"
#include "support/case_names.h"
#include "ui/ui_test_windows.h"

namespace plumora::testing {
namespace {

using engine::SceneNode;
using Clicks = std::vector<std::string>;

// Shows A and then B before each test, so B lies on top and takes the taps until it is hidden.
class BaseWindowTest : public UiTest {
 protected:
  void SetUp() override {
    a = Ui().ShowWindow<Panel_A>();
    b = Ui().ShowWindow<Panel_B>();
    ASSERT_TRUE(a && b);
    Frames(1);  // the buttons are registered when the windows start
  }
  // Idle frames, 1/60 s each.
  void Wait(int frames) { Frames(frames); }

  Panel_A* a = nullptr;
  Panel_B* b = nullptr;
};

TEST_F(BaseWindowTest, ClicksArriveByButtonName) {
  // B is drawn above A; its buttons lie at the same place, so A's are reached with B hidden.
  Tap(*b->Part("btn_b"));
  EXPECT_EQ(b->clicks, (Clicks{"btn_b"}));
  Ui().HideWindow<Panel_B>();
  // Ten frames are about 167 ms, enough for B's tap not to hold back A's.
  Wait(10);
  Tap(*a->Part("btn_a"));
  EXPECT_EQ(a->clicks, (Clicks{"btn_a"}));
  EXPECT_TRUE(b->clicks.size() == 1);
}

TEST_F(BaseWindowTest, TwoTapsFiftyMillisecondsApartDispatchOnce) {
  // A tap takes two frames, so with one idle frame between them two clicks are three frames, or 50
  // ms, apart.
  Tap(*b->Part("btn_a"));  // dispatched
  Wait(1);
  Tap(*b->Part("btn_b"));  // 50 ms after the first: dropped, and the wait starts again
  EXPECT_EQ(b->clicks, (Clicks{"btn_a"}));

  // This tap comes 133 ms after the one that was dispatched but only 83 ms after the dropped one.
  // It would go through if the wait ran from the last dispatched click.
  Wait(3);
  Tap(*b->Part("btn_a"));  // 83 ms after the second: still dropped
  EXPECT_EQ(b->clicks, (Clicks{"btn_a"}));

  // Six idle frames and the tap make eight frames, about 133 ms.
  Wait(6);
  Tap(*b->Part("btn_b"));  // well over 0.1 s after the latest tap
  EXPECT_EQ(b->clicks, (Clicks{"btn_a", "btn_b"}));
}

TEST_F(BaseWindowTest, TheRuleIsSharedByAllWindows) {
  Tap(*b->Part("btn_a"));
  // No idle frame follows, so only the tap's own two frames separate the clicks.
  Ui().HideWindow<Panel_B>();
  Tap(*a->Part("btn_b"));  // another window, 33 ms later
  EXPECT_TRUE(a->clicks.empty());
  Wait(8);
  Tap(*a->Part("btn_b"));
  EXPECT_EQ(a->clicks, (Clicks{"btn_b"}));
}

TEST_F(BaseWindowTest, ALockedWindowDropsClicksButStillDelaysTheNext) {
  // The lock drops the click only after the time rule has noted it, so unlocking at once does not
  // let the next tap through.
  b->Lock();
  Tap(*b->Part("btn_a"));
  EXPECT_TRUE(b->clicks.empty());
  b->UnLock();
  Wait(1);
  Tap(*b->Part("btn_b"));  // 50 ms after the dropped tap
  EXPECT_TRUE(b->clicks.empty());
  Wait(8);
  Tap(*b->Part("btn_b"));
  EXPECT_EQ(b->clicks, (Clicks{"btn_b"}));
}

TEST_F(BaseWindowTest, ButtonsAddedAfterTheFirstActivationAreNotRegistered) {
  SceneNode& late = b->Part("tra_panel")->CreateChild("btn_late");
  late.EnableRect();
  late.SetSizeDelta({150, 100});
  late.SetAnchoredPosition({0, 200});
  late.AddComponent<engine::Image>();
  // The button's own listener proves that the tap landed; without it, an empty click list could
  // just mean a miss.
  int direct = 0;
  late.AddComponent<engine::Button>().onClick.AddListener([&] { ++direct; });
  Frames(1);
  Tap(late);
  EXPECT_EQ(direct, 1);
  EXPECT_TRUE(b->clicks.empty());
}

TEST_F(UiTest, TheOpenAnimationStartsFromAlmostNothingOnEveryShow) {
  auto* window = Ui().ShowWindow<Panel_Animated>();
  ASSERT_TRUE(window);
  SceneNode& panel = *window->Part("tra_panel");
  EXPECT_EQ(panel.LocalScale(), (engine::Vector3{0, 0.01f, 1}));
  EXPECT_FALSE(window->IsLock()) << "the show does not wait for its animation";
  // Long enough for the animation to finish, so the scale must be exactly one, not close to it.
  harness->RunSeconds(0.5f);
  EXPECT_EQ(panel.LocalScale(), engine::Vector3::One());
  EXPECT_EQ(window->animationsDone, 1);

  // The same window comes back on the second show: the panel reference stays valid and
  // animationsDone goes on counting.
  Ui().HideWindow<Panel_Animated>();
  Ui().ShowWindow<Panel_Animated>();
  EXPECT_EQ(panel.LocalScale(), (engine::Vector3{0, 0.01f, 1}));
  // OutBack overshoots on its way.
  float peak = 0;
  // Thirty frames are 0.5 s. The scale ends at 1, so the overshoot shows only when each frame is
  // sampled.
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    peak = std::max(peak, panel.LocalScale().x);
  }
  EXPECT_GT(peak, 1.0f);
  EXPECT_EQ(window->animationsDone, 2);
}

TEST_F(UiTest, CloseWithAnimationHidesThenDestroys) {
  auto* a = Ui().ShowWindow<Panel_A>();
  // Tells whether the window still exists; the plain pointer must not be used once Close has run.
  // No frame passes before the checks, so hiding and destroying both happen within the call.
  engine::Ref<BaseWindow> alive(a);
  a->Close(Animate::Yes);
  EXPECT_FALSE(Ui().IsWindowShown<Panel_A>());
  EXPECT_FALSE(alive);
  EXPECT_EQ(HooksOf("Panel_A").back(), "OnDestroyWindow");
}

struct SafeAreaCase {
  const char* name;
  float topInset;
  AdaptBottom bottom;
  // What the bar's offsets must be afterwards, the top right corner first.
  engine::Vector2 offsetMax, offsetMin;
  friend void PrintTo(const SafeAreaCase& c, std::ostream* out) { *out << c.name; }
};

class SafeAreaTest : public UiTest, public ::testing::WithParamInterface<SafeAreaCase> {
 protected:
  // The safe area outlives the window and the harness, so it is reset here, where a failed check
  // cannot skip it.
  ~SafeAreaTest() override { engine::SafeArea::Set(std::nullopt); }
};

TEST_P(SafeAreaTest, MovesTheTopBelowTheNotch) {
  const SafeAreaCase& c = GetParam();
  float h = static_cast<float>(engine::Screen::height());
  // The area starts at the bottom of the screen, so shortening its height cuts the inset from the
  // top.
  engine::SafeArea::Set(engine::Rect{0, 0, static_cast<float>(engine::Screen::width()), h - c.topInset});
  auto* window = Ui().ShowWindow<Panel_A>();
  SceneNode& bar = window->Part("tra_panel")->CreateChild("tra_top");
  bar.EnableRect();
  bar.SetAnchors({0, 0}, {1, 1});
  // Four different values, none of them zero, so that an offset left alone can be told from one
  // that was set.
  bar.SetOffsetMin({5, 6});
  bar.SetOffsetMax({-7, -8});
  window->OpeniPhoneX(bar, c.bottom);
  EXPECT_EQ(bar.OffsetMax(), c.offsetMax);
  EXPECT_EQ(bar.OffsetMin(), c.offsetMin);
}

// A 120 inset moves the top by 98 at most, while 40 is used as it is. AdaptBottom::No keeps the
// bottom at (5, 6); Yes lifts it to 88, but only when there is a notch: with inset 0 nothing
// changes. Where an edge is moved, its sideways offset becomes 0 as well.
INSTANTIATE_TEST_SUITE_P(
    Insets, SafeAreaTest,
    ::testing::Values(SafeAreaCase{"TallNotchCappedAt98", 120, AdaptBottom::No, {0, -98}, {5, 6}},
                      SafeAreaCase{"BottomLiftedToo", 40, AdaptBottom::Yes, {0, -40}, {0, 88}},
                      SafeAreaCase{"NoNotchLeavesItUnchanged", 0, AdaptBottom::Yes, {-7, -8}, {5, 6}}),
    plumora::testing::CaseName());

// The window is added straight to a node, because ShowWindow would need the manager.
TEST(BaseWindowWithoutManagerTest, ShorthandsDoNothing) {
  GameHarness harness({.bootGame = false});
  SceneNode& node = harness.Scene().CreateNode("Panel_A");
  auto& window = node.AddComponent<Panel_A>();
  window.Hide();
  window.Hide([] { ADD_FAILURE() << "no manager, no hide"; });
  window.Close(Animate::No);
  EXPECT_TRUE(node.IsAlive());
  // Asks without creating a manager, so this also shows that none of the calls above made one.
  EXPECT_EQ(UIManager::InstanceNotAutoCreate(), nullptr);
}

}  // namespace
}  // namespace plumora::testing
