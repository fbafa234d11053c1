// The small interface utilities windows share: the pop-in and pop-out, the press-scale button and
// its cool-down, the pointer-event forwarder, the screen-aspect adaptor and the canvas tools.
#include <gtest/gtest.h>

#include "engine/gui/button.h"
#include "engine/gui/camera.h"
#include "engine/gui/canvas.h"
#include "engine/gui/canvas_scaler.h"
#include "engine/gui/image.h"
#include "engine/gui/input.h"
#include "engine/gui/screen.h"
#include "support/harness.h"
#include "ui/sg_btn_control.h"
#include "ui/sg_btn_scale.h"
#include "ui/ui_adaptor.h"
#include "ui/ui_animation_helper.h"
#include "ui/ui_components.h"
#include "ui/ui_event_listener.h"
#include "ui/ui_tools.h"

namespace plumora::testing {
namespace {

using engine::SceneNode;
using engine::Vector3;

// A camera and a root canvas built in code, with helpers to put things on it and tap them.
class HelpersTest : public ::testing::Test {
 protected:
  // Members are initialised before this body runs, so harness can be used here and canvas is set
  // before a test calls Box.
  HelpersTest() {
    RegisterUiComponents();
    harness.Scene().CreateNode("Main Camera").AddComponent<engine::Camera>();
    canvas = &harness.Scene().CreateNode("Canvas");
    canvas->EnableRect();
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
  }

  // The Image gives the pointer something to hit, and the fixed size of 300 by 150 gives
  // ScreenCenter a real rectangle to aim at.
  SceneNode& Box(const std::string& name, engine::Vector2 pos = {}) {
    SceneNode& node = canvas->CreateChild(name);
    node.EnableRect();
    node.SetAnchoredPosition(pos);
    node.SetSizeDelta({300, 150});
    node.AddComponent<engine::Image>();
    return node;
  }
  // Input is handled when a frame runs, so the press takes effect before this returns. Being
  // separate from Release, it lets a test look at the button while it is held.
  void Press(SceneNode& node) {
    engine::Input::PointerDown(0, harness.ScreenCenter(node));
    harness.RunFrames(1);
  }
  void Release(SceneNode& node) {
    engine::Input::PointerUp(0, harness.ScreenCenter(node));
    harness.RunFrames(1);
  }
  void Tap(SceneNode& node) {
    Press(node);
    Release(node);
  }

  GameHarness harness{{.bootGame = false}};
  // Points to a node owned by the harness's scene; it is not freed here.
  SceneNode* canvas = nullptr;
};

TEST_F(HelpersTest, OpenSwellsAndSettlesAndIgnoresASecondOpenWhileRunning) {
  SceneNode& panel = Box("tra_panel");
  int first = 0, second = 0;
  UIAnimationHelper::UIScaleAnimation_Open(panel, [&] { ++first; });
  // The starting scale is set inside the call, before a frame has run, so the panel is not seen at
  // full size first.
  EXPECT_EQ(panel.LocalScale(), (Vector3{0.3f, 0.3f, 0.3f}));
  // Dropped together with its callback, not queued: second is still 0 after the first opening has
  // ended.
  UIAnimationHelper::UIScaleAnimation_Open(panel, [&] { ++second; });
  harness.RunFrames(12);  // 0.2 s: the swell
  EXPECT_NEAR(panel.LocalScale().x, 1.1f, 1e-3f);
  // 25 frames in all, about 0.42 s, by which time the scale has gone 0.3, 1.1, 1.0 and the running
  // mark is gone. That is why the next open is accepted.
  harness.RunFrames(13);
  EXPECT_NEAR(panel.LocalScale().x, 1.0f, 1e-5f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(UIAnimationHelper::IsOpening(panel));

  UIAnimationHelper::UIScaleAnimation_Open(panel, [&] { ++second; });
  harness.RunSeconds(0.5f);
  EXPECT_EQ(second, 1);
}

TEST_F(HelpersTest, HideSwellsBeforeShrinkingAndRunsBesideAnOpen) {
  SceneNode& panel = Box("tra_panel");
  int hidden = 0, again = 0, opened = 0;
  UIAnimationHelper::UIScaleAnimation_Hide(panel, [&] { ++hidden; });
  // A second hide during the first is dropped along with its callback, as with opening. Open and
  // hide keep separate marks, so the later open is accepted and both first callbacks run.
  UIAnimationHelper::UIScaleAnimation_Hide(panel, [&] { ++again; });
  EXPECT_TRUE(UIAnimationHelper::IsHiding(panel));
  harness.RunFrames(12);
  EXPECT_NEAR(panel.LocalScale().x, 1.1f, 1e-3f);
  // An open is not excluded by a running hide.
  UIAnimationHelper::UIScaleAnimation_Open(panel, [&] { ++opened; });
  EXPECT_TRUE(UIAnimationHelper::IsOpening(panel));
  harness.RunSeconds(0.5f);
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(again, 0);
  EXPECT_EQ(opened, 1);
}

TEST_F(HelpersTest, APanelDestroyedMidAnimationLeavesNoMark) {
  SceneNode& panel = Box("tra_panel");
  engine::Ref<SceneNode> ref(&panel);
  // The callback fails the test if it runs: destroying the panel has to end its animation without
  // reporting completion.
  UIAnimationHelper::UIScaleAnimation_Open(panel, [] { ADD_FAILURE() << "the panel is gone"; });
  harness.RunFrames(3);
  engine::Destroy(panel);
  harness.RunSeconds(0.5f);
  SceneNode& next = Box("tra_next");
  int done = 0;
  // If the destroyed panel's mark remained and blocked this one, the call would be dropped like a
  // second open and done would stay 0.
  UIAnimationHelper::UIScaleAnimation_Open(next, [&] { ++done; });
  harness.RunSeconds(0.5f);
  EXPECT_EQ(done, 1);
}

TEST_F(HelpersTest, PressScaleButtonShrinksWhilePressedAndClicksOncePerRelease) {
  SceneNode& node = Box("btn_scale");
  // A starting scale other than 1 shows that the shrink is relative: 2 * 0.9 = 1.8 while pressed,
  // and back to 2, not 1, after the release.
  node.SetLocalScale({2, 2, 1});
  auto& button = node.AddComponent<SG_BtnScale>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  harness.RunFrames(1);

  Press(node);
  harness.RunSeconds(0.3f);
  EXPECT_NEAR(node.LocalScale().x, 1.8f, 1e-4f);
  EXPECT_EQ(clicks, 0);
  Release(node);
  EXPECT_EQ(clicks, 1);
  harness.RunSeconds(0.3f);
  EXPECT_NEAR(node.LocalScale().x, 2.0f, 1e-4f);

  // A click without a press of its own is not allowed.
  engine::PointerEventData event;
  // The earlier press was used up by its release, so this direct call finds none and the count
  // stays at 1.
  button.OnPointerClick(event);
  EXPECT_EQ(clicks, 1);
}

TEST_F(HelpersTest, CoolDownMakesTheButtonClickableAgainAfterItsInterval) {
  SceneNode& node = Box("btn_scale");
  auto& button = node.AddComponent<SG_BtnScale>();
  button.m_clickIntervalEnable = true;
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  harness.RunFrames(1);

  Tap(node);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button.interactable);
  // This tap takes two frames, about 0.03 s, and so falls within the cool-down begun by the first
  // one.
  Tap(node);  // locked: nothing
  EXPECT_EQ(clicks, 1);
  harness.RunSeconds(0.2f);
  EXPECT_TRUE(button.interactable);
  Tap(node);
  EXPECT_EQ(clicks, 2);
}

TEST_F(HelpersTest, CoolDownOfALockedButtonStartsAfresh) {
  SceneNode& node = Box("btn");
  auto& button = node.AddComponent<engine::Button>();
  SG_BtnControl& control = SG_BtnControl::Instance();
  control.AddClickInterval(&button, 0.5f);
  harness.RunSeconds(0.3f);
  // The old interval had 0.2 s left. Restarted here, the new one is still locked 0.15 s later and
  // free after another 0.1 s. Had the elapsed 0.3 s been kept, the 0.2 s interval would already be
  // over at the first check.
  control.AddClickInterval(&button, 0.2f);  // replaces the interval and starts again
  harness.RunSeconds(0.15f);
  EXPECT_FALSE(button.interactable);
  harness.RunSeconds(0.1f);
  EXPECT_TRUE(button.interactable);
  EXPECT_FALSE(control.IsLocked(button));
  // A null button has to be tolerated: the call must simply return.
  control.AddClickInterval(nullptr, 1);
}

TEST_F(HelpersTest, EventListenerForwardsPointerEvents) {
  SceneNode& node = Box("coll_area");
  EXPECT_EQ(UIEventListener::Get(nullptr), nullptr);
  UIEventListener* listener = UIEventListener::Get(&node);
  ASSERT_TRUE(listener);
  // Get adds the listener when the node has none and returns the existing one afterwards, so
  // callbacks set through one call are not lost by another.
  EXPECT_EQ(UIEventListener::Get(&node), listener);
  std::vector<std::string> seen;
  listener->onClick = [&](SceneNode& go, engine::PointerEventData&) { seen.push_back("click " + go.Name()); };
  listener->onPress = [&](SceneNode&, bool down, engine::PointerEventData&) {
    seen.push_back(down ? "down" : "up");
  };
  harness.RunFrames(1);
  Tap(node);
  // The release is reported before the click it causes, so a handler for onPress sees "up" first.
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "click coll_area"}));
  // No drag callbacks: a drag is simply not forwarded.
  harness.Drag(harness.ScreenCenter(node), harness.ScreenCenter(node) + engine::Vector2{0, 100});
}

TEST_F(HelpersTest, AdaptorFitsNarrowScreensByWidthAndOthersByHeight) {
  SceneNode& root = harness.Scene().CreateNode("Canvas2");
  root.EnableRect();
  root.AddComponent<engine::Canvas>();
  auto& scaler = root.AddComponent<engine::CanvasScaler>();
  // Neither of the two results the adaptor chooses between, so the next check proves that it set
  // the value as soon as it was added, with no frame run.
  scaler.matchWidthOrHeight = 0.5f;
  root.AddComponent<UIAdaptor>();
  EXPECT_EQ(scaler.matchWidthOrHeight, 1.0f) << "540 x 960 has the reference shape";

  // Width over height decides: 540 / 960 is 0.5625. 600 / 1400 is about 0.43, narrower, so the
  // match becomes 0 for width. 1200 / 1600 is 0.75, wider, so it becomes 1 for height. A new size
  // is picked up in the next frame.
  engine::Screen::SetSize(600, 1400);
  harness.RunFrames(1);
  EXPECT_EQ(scaler.matchWidthOrHeight, 0.0f);
  engine::Screen::SetSize(1200, 1600);
  harness.RunFrames(1);
  EXPECT_EQ(scaler.matchWidthOrHeight, 1.0f);
  // The screen size is global, so it is put back for the tests that follow.
  engine::Screen::SetSize(540, 960);
}

TEST_F(HelpersTest, CanvasToolsSortRenumberAndFind) {
  SceneNode& window = canvas->CreateChild("Panel");
  window.EnableRect();
  window.AddComponent<engine::Canvas>().sortingOrder = 5;
  SceneNode& low = window.CreateChild("low");
  low.AddComponent<engine::Canvas>().sortingOrder = 1;
  SceneNode& hidden = window.CreateChild("hidden");
  hidden.AddComponent<engine::Canvas>().sortingOrder = 9;
  hidden.SetActive(false);
  SceneNode& deep = low.CreateChild("a").CreateChild("txt_deep");

  EXPECT_EQ(UITools::GetTargetMaxPanelDepth(window, engine::IncludeInactive::No), 5);
  EXPECT_EQ(UITools::GetTargetMaxPanelDepth(window, engine::IncludeInactive::Yes), 9);
  // The search goes down from the given node. The canvases above txt_deep do not count, and -1
  // stands for none found.
  EXPECT_EQ(UITools::GetTargetMaxPanelDepth(deep, engine::IncludeInactive::Yes), -1);
  EXPECT_EQ(UITools::GetPanelDepthMaxMin(window, DepthEnd::Min, engine::IncludeInactive::Yes), &low);
  EXPECT_EQ(UITools::GetPanelDepthMaxMin(deep, DepthEnd::Max, engine::IncludeInactive::Yes), nullptr);

  // Orders 1, 5 and 9 become 40, 41 and 42: the sequence is kept, the gaps are closed, and the
  // inactive canvas is renumbered too.
  UITools::SetTargetMinPanelDepth(window, 40);
  EXPECT_EQ(low.GetComponent<engine::Canvas>()->sortingOrder, 40);
  EXPECT_EQ(window.GetComponent<engine::Canvas>()->sortingOrder, 41);
  EXPECT_EQ(hidden.GetComponent<engine::Canvas>()->sortingOrder, 42);

  EXPECT_EQ(UITools::FindDeepChild(window, "txt_deep"), &deep);
  // The node the search starts from is not a candidate itself.
  EXPECT_EQ(UITools::FindDeepChild(window, "Panel"), nullptr);
  // Passes the nearer canvases on "low" and "Panel" and returns the outermost one.
  EXPECT_EQ(UITools::FindUIRoot(deep), canvas);

  SceneNode& moved = harness.Scene().CreateNode("moved");
  moved.CreateChild("child");
  moved.SetLocalScale({3, 3, 1});
  window.SetLayer(5);
  UITools::AddChildToTarget(&window, &moved, ResetTransform::Yes, LayerFromParent::Yes);
  EXPECT_EQ(moved.Parent(), &window);
  EXPECT_EQ(moved.LocalScale(), Vector3::One());
  // The layer is handed down to the moved node's children, not just set on the node itself.
  EXPECT_EQ(moved.Child(0)->Layer(), 5);
  // A null target changes nothing: the node keeps its parent and is not detached.
  UITools::AddChildToTarget(nullptr, &moved, ResetTransform::Yes, LayerFromParent::Yes);
  EXPECT_EQ(moved.Parent(), &window);
}

}  // namespace
}  // namespace plumora::testing
