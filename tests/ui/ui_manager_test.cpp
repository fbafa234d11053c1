// The window manager through the real interface root: one instance per class, the hook order and
// locks, drawing orders per layer, backgrounds, preload, destroy (with and without the closing
// animation), hide-all, the top window and the back key, and the failures that only log.
#include <gtest/gtest.h>

#include "engine/app/log.h"
#include "engine/gui/canvas.h"
#include "engine/gui/image.h"
#include "ui/overdraw_helper.h"
#include "ui/ui_event_listener.h"
#include "ui/ui_test_windows.h"

namespace plumora::testing {
namespace {

using engine::Canvas;
using engine::SceneNode;
using Hooks = std::vector<std::string>;

// Shows, hides and destroys small test windows by class through UIManager, then reads the result
// from the manager, the scene nodes and a shared log of the hooks that ran. Tests clear that log
// to look at one step alone, and run frames where the manager finishes work later. Canvas orders,
// read here from a node that must carry a Canvas, show how windows are stacked. The two root tests
// at the end work without the fixture: they prepare the scene before the first call to
// UIManager::Instance, and reset the global resource source after their harness is gone.
int OrderOf(SceneNode& node) { return node.GetComponent<Canvas>()->sortingOrder; }

TEST_F(UiTest, BuildsTheRootWithItsCanvasCameraAndLayerContainers) {
  UIManager& ui = Ui();
  ASSERT_TRUE(ui.uiRootTrans());
  EXPECT_EQ(ui.uiRootTrans()->Name(), "UI Root");
  ASSERT_TRUE(ui.Root());
  EXPECT_EQ(ui.Root()->renderMode, engine::RenderMode::ScreenSpaceCamera);
  ASSERT_TRUE(ui.uiCamera());
  EXPECT_EQ(ui.Root()->worldCamera.Get(), ui.uiCamera());

  auto* a = ui.ShowWindow<Panel_A>();
  ASSERT_TRUE(a);
  SceneNode* container = a->Node().Parent();
  ASSERT_TRUE(container);
  EXPECT_EQ(container->Name(), "PopupRoot");
  EXPECT_EQ(container->Parent(), &ui.Root()->Node());
  // Anchors from 0,0 to 1,1 stretch the container over its parent, so a window inside it can match
  // the canvas at whatever size the screen has.
  EXPECT_EQ(container->AnchorMin(), (engine::Vector2{0, 0}));
  EXPECT_EQ(container->AnchorMax(), (engine::Vector2{1, 1}));
  // The window fills the screen, so its background and panel are where the player expects them.
  EXPECT_EQ(a->Node().RectSize(), ui.Root()->Node().RectSize());
}

TEST_F(UiTest, RunsTheHooksOfCreationShowAndHideInOrder) {
  UIManager& ui = Ui();
  int completed = 0;
  auto data = std::make_shared<UIWindowContextData>("payload", 7);
  auto* a = ui.ShowWindow<Panel_A>([&](BaseWindow*) { ++completed; }, data);
  ASSERT_TRUE(a);
  // Five creation hooks run once, then the three show hooks, all inside ShowWindow. OnStart is
  // absent because it comes with a later frame.
  EXPECT_EQ(HooksOf("Panel_A"), (Hooks{"OnAwake", "OnInitProperty", "OnInit", "OnRefreshLanguage", "OnInitEnd",
                                       "OnBeforeShow", "OnShow", "OnAfterShow"}));
  EXPECT_EQ(a->lastShowData, data.get());
  // The lock is held while the show hooks run and released before ShowWindow returns.
  EXPECT_TRUE(a->lockedDuringShow);
  EXPECT_FALSE(a->IsLock());
  EXPECT_TRUE(a->IsShown());
  EXPECT_EQ(completed, 1);

  Frames(2);
  EXPECT_EQ(HooksOf("Panel_A").back(), "OnStart");
  EXPECT_GE(CountOf("Panel_A.OnUpdate"), 1);

  HookLog().clear();
  int hidden = 0;
  // Without an animation the hide is finished when the call returns: callback run, node inactive,
  // window no longer shown.
  ui.HideWindow<Panel_A>([&] { ++hidden; });
  EXPECT_EQ(HooksOf("Panel_A"), (Hooks{"OnBeforeHide", "OnHide", "OnAfterHide"}));
  EXPECT_FALSE(a->IsShown());
  EXPECT_FALSE(a->Node().ActiveSelf());
  EXPECT_EQ(hidden, 1);

  // A second show of the same window starts at OnBeforeShow: it is not created again.
  HookLog().clear();
  ui.ShowWindow<Panel_A>();
  EXPECT_EQ(HooksOf("Panel_A"), (Hooks{"OnBeforeShow", "OnShow", "OnAfterShow"}));
  // Show data belongs to one show. This one passes none, so the window gets null and not the
  // earlier payload.
  EXPECT_EQ(a->lastShowData, nullptr);
}

TEST_F(UiTest, ShowingTwiceShowsOnce) {
  UIManager& ui = Ui();
  int shownEvents = 0, completed = 0;
  ui.onWindowShowImmediate.Subscribe([&](BaseWindow*) { ++shownEvents; });
  auto* first = ui.ShowWindow<Panel_A>();
  HookLog().clear();
  auto* second = ui.ShowWindow<Panel_A>([&](BaseWindow*) { ++completed; });
  EXPECT_EQ(first, second);
  EXPECT_TRUE(HooksOf("Panel_A").empty());
  // The callback of a show that finds its window already shown is dropped, so a caller cannot rely
  // on it to learn that the window is there.
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(shownEvents, 1);
  EXPECT_EQ(ui.GetAllShownWindows().size(), 1u);
}

TEST_F(UiTest, LayersStartAtTheirBaseAndLaterWindowsDrawAbove) {
  UIManager& ui = Ui();
  auto* normal = ui.ShowWindow<Panel_Normal>();
  ASSERT_TRUE(normal);
  EXPECT_EQ(normal->MinPanelDepth(), 100);

  // Three canvases at 5, 1 and 3 keep their relative order from 300 on.
  auto* a = ui.ShowWindow<Panel_A>();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->MinPanelDepth(), 300);
  // The root canvas had order 5, the highest of 5, 1 and 3, so it gets the last of the three
  // numbers: 300 + 2.
  EXPECT_EQ(OrderOf(a->Node()), 302);
  EXPECT_EQ(OrderOf(*a->Part("tra_canvas0")), 300);
  EXPECT_EQ(OrderOf(*a->Part("tra_canvas1")), 301);

  auto* b = ui.ShowWindow<Panel_B>();
  // One above the highest order in use in this layer: 302 + 1.
  EXPECT_EQ(b->MinPanelDepth(), 303);
  EXPECT_EQ(ui.GetCurrentTopWindow(), b);

  // Shown again, A goes above B.
  ui.HideWindow<Panel_A>(Animate::No);
  ui.ShowWindow<Panel_A>();
  // The freed numbers 300 to 302 are not used again. A restarts above B's 303 and takes 304 to
  // 306, its canvases still in the same relative order.
  EXPECT_EQ(a->MinPanelDepth(), 304);
  EXPECT_EQ(OrderOf(a->Node()), 306);
  EXPECT_EQ(ui.GetCurrentTopWindow(), a);
}

TEST_F(UiTest, BackgroundsFollowTheWindowsMaskMode) {
  UIManager& ui = Ui();
  auto* none = ui.ShowWindow<Panel_A>();
  EXPECT_FALSE(none->HasColliderBg());
  EXPECT_FALSE(none->Part("_WindowBg"));

  // Black: an image of black at the window's alpha, drawn first under the window's lowest canvas.
  auto* black = ui.ShowWindow<Panel_Normal>();
  ASSERT_TRUE(black->HasColliderBg());
  SceneNode* bg = black->BgMaskObj();
  EXPECT_EQ(bg->Name(), "_WindowBg");
  EXPECT_EQ(bg->Parent(), &black->Node());
  // Being the first child, the background is drawn before the rest of the window's content and so
  // lies behind it.
  EXPECT_EQ(bg->SiblingIndex(), 0);
  ASSERT_TRUE(black->BgAlphaObj());
  EXPECT_EQ(black->BgAlphaObj()->color, (engine::Color{0, 0, 0, 0.5f}));
  EXPECT_EQ(bg->RectSize(), black->Node().RectSize());
  // Changes the colour of the image that is already there; the hook count below shows that no
  // second background was made.
  black->SetWindowAlpha(0.8f);
  EXPECT_EQ(black->BgAlphaObj()->color, (engine::Color{0, 0, 0, 0.8f}));
  EXPECT_EQ(CountOf("Panel_Normal.OnAddBgMask"), 1);

  // Normal: a catcher that takes hits and draws nothing.
  auto* catcher = ui.ShowWindow<Panel_Catcher>();
  ASSERT_TRUE(catcher->HasColliderBg());
  EXPECT_TRUE(catcher->BgMaskObj()->GetComponent<OverdrawHelper>());
  engine::GraphicMesh mesh;
  // An empty mesh means nothing is painted, although the node still covers the window and can take
  // the pointer.
  catcher->BgMaskObj()->GetComponent<OverdrawHelper>()->PopulateMesh(mesh, {});
  EXPECT_TRUE(mesh.vertices.empty());

  // A second show keeps the one background.
  ui.HideWindow<Panel_Normal>(Animate::No);
  ui.ShowWindow<Panel_Normal>();
  EXPECT_EQ(black->BgMaskObj(), bg);
  EXPECT_EQ(CountOf("Panel_Normal.OnAddBgMask"), 1);
}

TEST_F(UiTest, BackgroundClicksReachTheWindowUnlessItIsLocked) {
  UIManager& ui = Ui();
  auto* catcher = ui.ShowWindow<Panel_Catcher>();
  Frames(1);
  // The catcher covers the screen; a tap beside the panel lands on it.
  engine::Vector2 corner{10, 10};
  // Down and up fall in separate frames, so the press is handled before the release that completes
  // the click.
  auto tapAt = [&](engine::Vector2 p) {
    engine::Input::PointerDown(0, p);
    Frames(1);
    engine::Input::PointerUp(0, p);
    Frames(1);
  };
  tapAt(corner);
  EXPECT_EQ(catcher->bgClicks, 1);
  // The lock blocks the window's reaction to the click: the same tap leaves the count at 1.
  catcher->Lock();
  tapAt(corner);
  EXPECT_EQ(catcher->bgClicks, 1);
}

TEST_F(UiTest, AnExistingWindowBgIsUsedInsteadOfANewOne) {
  std::string withBg = WindowTemplate("Panel_B", 0);
  auto json = nlohmann::json::parse(withBg);
  // Appended behind the child the template already has, which makes its sibling index 1. A
  // background created by the manager would sit at 0.
  json["children"].push_back({{"name", "_WindowBg"}, {"components", nlohmann::json::array({{{"type", "Image"}}})}});
  source->Add("Test/Panel_B.json", json.dump());
  // Panel_B has no background of its own; the black one of this class shows the reuse.
  static constexpr WindowSpec kBlackB{"Panel_BlackB", "Test/Panel_B", UIWindowType::Popup, UIWindowBgMaskMode::Black};
  auto* window = Ui().ShowWindow<TestWindow<kBlackB>>();
  ASSERT_TRUE(window && window->HasColliderBg());
  EXPECT_EQ(window->BgMaskObj(), window->Part("_WindowBg"));
  EXPECT_EQ(window->BgMaskObj()->Parent(), &window->Node());
  EXPECT_EQ(window->BgMaskObj()->SiblingIndex(), 1) << "an authored background stays where it was put";
}

TEST_F(UiTest, PreloadPreparesAHiddenWindowThatALaterShowReuses) {
  UIManager& ui = Ui();
  auto* preloaded = ui.PreLoadWindow<Panel_Normal>();
  ASSERT_TRUE(preloaded);
  EXPECT_FALSE(ui.IsWindowShown<Panel_Normal>());
  EXPECT_FALSE(preloaded->Node().ActiveSelf());
  EXPECT_FALSE(preloaded->IsShown());
  // Drawing order and background are prepared during the preload, without the window becoming
  // shown or the top one.
  EXPECT_EQ(preloaded->MinPanelDepth(), 100);
  EXPECT_TRUE(preloaded->HasColliderBg());
  EXPECT_EQ(ui.GetCurrentTopWindow(), nullptr);

  auto* shown = ui.ShowWindow<Panel_Normal>();
  EXPECT_EQ(shown, preloaded);
  EXPECT_EQ(CountOf("Panel_Normal.OnAwake"), 1) << "the template is cloned once";
  EXPECT_TRUE(shown->Node().ActiveSelf());

  // Preloading a shown window leaves it shown.
  EXPECT_EQ(ui.PreLoadWindow<Panel_Normal>(), shown);
  EXPECT_TRUE(shown->Node().ActiveSelf());
}

TEST_F(UiTest, DestroyWithAnOpenAnimationWaitsForItsClosingTween) {
  UIManager& ui = Ui();
  int destroyedEvents = 0;
  ui.onWindowDestroyImmediate.Subscribe([&](BaseWindow*) { ++destroyedEvents; });
  auto* window = ui.ShowWindow<Panel_Animated>();
  ASSERT_TRUE(window && window->IsShowAnimation());
  // Turns false once the window is destroyed, which the raw pointer could not tell.
  engine::Ref<BaseWindow> alive(window);
  SceneNode& panel = *window->Part("tra_panel");
  // 30 frames, 0.5 s, let the opening end first, so that the scale checked below comes from the
  // closing tween.
  Frames(30);

  ui.DestroyWindow<Panel_Animated>();
  Frames(12);  // 0.2 s into the 0.4 s tween
  EXPECT_TRUE(ui.IsWindowShown<Panel_Animated>());
  EXPECT_NE(panel.LocalScale(), engine::Vector3::One()) << "the closing tween runs";
  EXPECT_EQ(destroyedEvents, 0);
  // Showing it meanwhile returns the dying window and runs nothing.
  HookLog().clear();
  // A non-null result is no promise of a usable window: this one is still going to be destroyed.
  EXPECT_EQ(ui.ShowWindow<Panel_Animated>(), window);
  EXPECT_TRUE(HooksOf("Panel_Animated").empty());

  // 12 + 14 = 26 frames make about 0.43 s, just past the 0.4 s tween. The window stays registered
  // and shown until then.
  Frames(14);
  EXPECT_FALSE(ui.IsWindowShown<Panel_Animated>());
  EXPECT_EQ(ui.FindWindow(UIWindowClass::Of<Panel_Animated>().id), nullptr);
  EXPECT_EQ(destroyedEvents, 1);
  EXPECT_FALSE(alive);
  EXPECT_EQ(HooksOf("Panel_Animated"), (Hooks{"OnDestroyWindow"})) << "destroying runs no hide hooks";
}

TEST_F(UiTest, DestroyWithoutAnimationIsImmediateAndTheClassCanBeCreatedAgain) {
  UIManager& ui = Ui();
  auto* a = ui.ShowWindow<Panel_A>();
  engine::Ref<BaseWindow> alive(a);
  // No frame is run before the checks: the window is destroyed, unregistered and no longer the top
  // one when the call returns.
  ui.DestroyWindow<Panel_A>();
  EXPECT_FALSE(alive);
  EXPECT_FALSE(ui.IsWindowShown<Panel_A>());
  EXPECT_EQ(ui.GetCurrentTopWindow(), nullptr);

  auto* again = ui.ShowWindow<Panel_A>();
  ASSERT_TRUE(again);
  // The second show clones the template again, so state kept in the first instance is gone.
  EXPECT_EQ(CountOf("Panel_A.OnAwake"), 2);
}

TEST_F(UiTest, HideAndDestroyWaitsAFrameAfterTheHide) {
  UIManager& ui = Ui();
  auto* a = ui.ShowWindow<Panel_A>();
  engine::Ref<BaseWindow> alive(a);
  ui.HideWindowAndDestroy<Panel_A>();
  EXPECT_FALSE(ui.IsWindowShown<Panel_A>());
  // The hide has already taken effect, but the object lives on until a later frame, so code still
  // running in this frame may finish with it.
  EXPECT_TRUE(alive);
  Frames(2);
  EXPECT_FALSE(alive);
  EXPECT_EQ(ui.FindWindow(UIWindowClass::Of<Panel_A>().id), nullptr);
}

TEST_F(UiTest, HideAllKeepsFixedWindowsUnlessAskedAndRaisesNoHideEvents) {
  UIManager& ui = Ui();
  int hideEvents = 0;
  ui.onWindowHideImmediate.Subscribe([&](BaseWindow*) { ++hideEvents; });
  ui.ShowWindow<Panel_Fixed>();
  ui.ShowWindow<Panel_A>();
  ui.ShowWindow<Panel_Normal>();

  // The windows' own hide hooks run, but the manager's hide event is not raised, so a listener to
  // that event does not learn of this.
  ui.HideAllWindow(IncludeFixed::No);
  EXPECT_TRUE(ui.IsWindowShown<Panel_Fixed>());
  EXPECT_FALSE(ui.IsWindowShown<Panel_A>());
  EXPECT_FALSE(ui.IsWindowShown<Panel_Normal>());
  EXPECT_EQ(CountOf("Panel_A.OnAfterHide"), 1);
  // With both arguments No, GetWindow merely looks the window up, so the check does not alter what
  // is shown.
  EXPECT_EQ(ui.GetCurrentTopWindow(), ui.GetWindow<Panel_Fixed>(AutoCreate::No, AutoShow::No));

  ui.HideAllWindow(IncludeFixed::Yes);
  EXPECT_TRUE(ui.GetAllShownWindows().empty());
  EXPECT_EQ(hideEvents, 0);
}

TEST_F(UiTest, DestroyAllKeepsWindowsMarkedDontDestroy) {
  UIManager& ui = Ui();
  ui.ShowWindow<Panel_A>();
  ui.PreLoadWindow<Panel_B>();
  auto* keep = ui.ShowWindow<Panel_Keep>();
  int destroyedEvents = 0;
  ui.onWindowDestroyImmediate.Subscribe([&](BaseWindow*) { ++destroyedEvents; });
  ui.DestroyAllWindow();
  // Two events: the shown Panel_A and the preloaded, hidden Panel_B. Being hidden does not spare a
  // window; the mark on Panel_Keep does.
  EXPECT_EQ(destroyedEvents, 2);
  EXPECT_EQ(ui.GetAllShownWindows(), (std::vector<BaseWindow*>{keep}));
  EXPECT_EQ(ui.GetWindow<Panel_B>(AutoCreate::No, AutoShow::No), nullptr);
  // Destroying in bulk skips the hide hooks, so clean-up that must also happen here cannot live in
  // OnAfterHide alone.
  EXPECT_EQ(CountOf("Panel_A.OnAfterHide"), 0);
}

TEST_F(UiTest, GetWindowCreatesOrShowsOnlyWhenAsked) {
  UIManager& ui = Ui();
  // AutoShow has nothing to act on when the window does not exist and creation was not asked for.
  EXPECT_EQ(ui.GetWindow<Panel_A>(AutoCreate::No, AutoShow::Yes), nullptr);
  auto* created = ui.GetWindow<Panel_A>(AutoCreate::Yes, AutoShow::No);
  ASSERT_TRUE(created);
  EXPECT_TRUE(ui.IsWindowShown<Panel_A>()) << "creating always shows";

  ui.HideWindow<Panel_A>();
  EXPECT_EQ(ui.GetWindow<Panel_A>(AutoCreate::No, AutoShow::No), created);
  EXPECT_FALSE(ui.IsWindowShown<Panel_A>());
  // The same instance is shown again, not a new one created.
  EXPECT_EQ(ui.GetWindow<Panel_A>(AutoCreate::No, AutoShow::Yes), created);
  EXPECT_TRUE(ui.IsWindowShown<Panel_A>());
}

TEST_F(UiTest, ALockedWindowIsNeitherShownNorHidden) {
  UIManager& ui = Ui();
  auto* a = ui.ShowWindow<Panel_A>();
  a->Lock();
  ui.HideWindow<Panel_A>();
  EXPECT_TRUE(ui.IsWindowShown<Panel_A>());
  a->UnLock();
  ui.HideWindow<Panel_A>();
  a->Lock();
  HookLog().clear();
  // The window is returned although it was not shown, so the caller has to ask IsWindowShown to
  // know.
  EXPECT_EQ(ui.ShowWindow<Panel_A>(), a);
  EXPECT_FALSE(ui.IsWindowShown<Panel_A>());
  EXPECT_TRUE(HooksOf("Panel_A").empty());
}

TEST_F(UiTest, TheBackKeyReachesOnlyTheTopWindow) {
  UIManager& ui = Ui();
  // Nothing shown: nobody hears it.
  engine::Input::KeyDown(engine::KeyCode::Escape);
  Frames(1);
  EXPECT_EQ(ui.GetCurrentTopWindow(), nullptr);
  // Released so that the next KeyDown counts as a new press.
  engine::Input::KeyUp(engine::KeyCode::Escape);
  Frames(1);

  ui.ShowWindow<Panel_A>();
  ui.ShowWindow<Panel_B>();
  HookLog().clear();
  engine::Input::KeyDown(engine::KeyCode::Escape);
  // The key stays down for two frames. The back hook answers to the press and runs once, while
  // OnInputKeyUpdate runs in both frames.
  Frames(2);
  EXPECT_EQ(CountOf("Panel_B.OnAndroidBackDown"), 1);
  EXPECT_EQ(CountOf("Panel_A.OnAndroidBackDown"), 0);
  EXPECT_EQ(CountOf("Panel_B.OnInputKeyUpdate"), 2);
  EXPECT_EQ(CountOf("Panel_A.OnInputKeyUpdate"), 0);

  // The cache follows hides: A is the top again.
  ui.HideWindow<Panel_B>();
  HookLog().clear();
  // The key was not released, so just the per-frame hook is checked. Hiding B has to make the
  // manager choose its top window anew.
  Frames(1);
  EXPECT_EQ(CountOf("Panel_A.OnInputKeyUpdate"), 1);
}

TEST_F(UiTest, TheBackKeyPassesAWindowThatDoesNotTakeIt) {
  UIManager& ui = Ui();
  ui.ShowWindow<Panel_A>();
  auto* strip = ui.ShowWindow<Panel_Strip>();
  ASSERT_TRUE(strip);
  // Makes sure the strip really lies above A; otherwise A would get the key for being on top and
  // the test would prove nothing.
  ASSERT_GT(strip->MinPanelDepth(), ui.GetWindow<Panel_A>(AutoCreate::No, AutoShow::No)->MinPanelDepth());
  EXPECT_EQ(ui.GetCurrentTopWindow(), strip) << "it is still drawn on top";
  HookLog().clear();
  engine::Input::KeyDown(engine::KeyCode::Escape);
  Frames(1);
  engine::Input::KeyUp(engine::KeyCode::Escape);
  // The key goes to the highest window that takes it. The strip is passed over for both key hooks,
  // though it stays the current top window.
  EXPECT_EQ(CountOf("Panel_A.OnAndroidBackDown"), 1);
  EXPECT_EQ(CountOf("Panel_Strip.OnAndroidBackDown"), 0);
  EXPECT_EQ(CountOf("Panel_Strip.OnInputKeyUpdate"), 0);

  // A popup opened later still takes it first.
  ui.ShowWindow<Panel_B>();
  HookLog().clear();
  engine::Input::KeyDown(engine::KeyCode::Escape);
  Frames(1);
  engine::Input::KeyUp(engine::KeyCode::Escape);
  EXPECT_EQ(CountOf("Panel_B.OnAndroidBackDown"), 1);
  EXPECT_EQ(CountOf("Panel_A.OnAndroidBackDown"), 0);
}

TEST_F(UiTest, ShowWindowDelayWaitsGameTimeEvenForANegativeDelay) {
  UIManager& ui = Ui();
  // A negative delay does not turn into an immediate show: the window appears with the next frame.
  ui.ShowWindowDelay<Panel_A>(-1);
  EXPECT_FALSE(ui.IsWindowShown<Panel_A>());
  Frames(1);
  EXPECT_TRUE(ui.IsWindowShown<Panel_A>());

  ui.ShowWindowDelay<Panel_B>(0.5f);
  // 0.4 s is short of the 0.5 s delay; another 0.2 s passes it.
  harness->RunSeconds(0.4f);
  EXPECT_FALSE(ui.IsWindowShown<Panel_B>());
  harness->RunSeconds(0.2f);
  EXPECT_TRUE(ui.IsWindowShown<Panel_B>());
}

TEST_F(UiTest, ResetAndLanguageRefreshReachCreatedWindows) {
  UIManager& ui = Ui();
  ui.ShowWindow<Panel_A>();
  // Preloaded and hidden, so the language refresh has to go by the windows that exist, not by
  // those that are shown.
  ui.PreLoadWindow<Panel_B>();
  HookLog().clear();
  ui.RefreshAllWindowsLanguage();
  EXPECT_EQ(CountOf("Panel_A.OnRefreshLanguage"), 1);
  EXPECT_EQ(CountOf("Panel_B.OnRefreshLanguage"), 1);
  ui.ResetWindow<Panel_B>();
  EXPECT_EQ(CountOf("Panel_B.OnResetWindow"), 1);
}

TEST_F(UiTest, FailuresOnlyLog) {
  UIManager& ui = Ui();
  // Created before the failing calls, since the checks below look for their messages.
  engine::LogCapture log;
  // This class fails for want of a path, the next one because its path leads to no template. Both
  // return null and also log the general CreateWindow message.
  EXPECT_EQ(ui.ShowWindow<Panel_NoPath>(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Panel_NoPath"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CreateWindow() failed! window = Panel_NoPath"));

  EXPECT_EQ(ui.ShowWindow<Panel_Missing>(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Test/Panel_Missing"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CreateWindow() failed! window = Panel_Missing"));
  // A failed creation leaves nothing registered under the class.
  EXPECT_EQ(ui.FindWindow(UIWindowClass::Of<Panel_Missing>().id), nullptr);

  // Destroying or resetting a window that does not exist is logged as information, not as an
  // error.
  ui.DestroyWindow<Panel_A>();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "the window is not exist, can't destroy it! window = Panel_A"));
  ui.ResetWindow<Panel_A>();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "the window is not exist, can't reset it! window = Panel_A"));

  // Hiding what is not shown, and null windows, do nothing.
  ui.HideWindow<Panel_B>();
  // The casts give null a type and so select the overloads that take a window or class pointer.
  ui.HideWindow(static_cast<BaseWindow*>(nullptr));
  ui.DestroyWindow(static_cast<BaseWindow*>(nullptr));
  EXPECT_EQ(ui.ShowWindow(static_cast<const UIWindowClass*>(nullptr)), nullptr);
  EXPECT_TRUE(ui.GetAllShownWindows().empty());
}

TEST_F(UiTest, ShowsAClassChosenAtRunTimeAndHidesByWindow) {
  UIManager& ui = Ui();
  // The class is passed as a pointer to its description, so the result is a plain BaseWindow. It
  // is registered the same way as through the template call.
  BaseWindow* window = ui.ShowWindow(&UIWindowClass::Of<Panel_B>());
  ASSERT_TRUE(window);
  EXPECT_EQ(window, ui.GetWindow<Panel_B>(AutoCreate::No, AutoShow::No));
  window->Hide();
  EXPECT_FALSE(ui.IsWindowShown<Panel_B>());
  // The window is already hidden, and closing still destroys and unregisters it, at once because
  // no animation is asked for.
  window->Close(Animate::No);
  EXPECT_EQ(ui.FindWindow(UIWindowClass::Of<Panel_B>().id), nullptr);
}

// A window that holds its show and hide open until its own animation says it is done.
inline constexpr WindowSpec kSelfAnimated{"Panel_SelfAnimated", "Test/Panel_B"};
// The test plays the part of the animation: it runs the stored callback when the show or hide is
// meant to be over. The template is the one of Panel_B.
class Panel_SelfAnimated : public TestWindow<kSelfAnimated>, public IWindowAnimation {
 public:
  // The manager's completion callback. One slot serves both directions because a show has to
  // finish, and release its lock, before a hide can begin.
  std::function<void()> pending;
  void EnterAnimation(UIWindowContextData*, std::function<void()> done) override { pending = std::move(done); }
  void ExitAnimation(UIWindowContextData*, std::function<void()> done) override { pending = std::move(done); }
};

TEST_F(UiTest, AWindowWithItsOwnAnimationFinishesWhenItSaysSo) {
  UIManager& ui = Ui();
  int shown = 0, hidden = 0;
  auto* window = ui.ShowWindow<Panel_SelfAnimated>([&](BaseWindow*) { ++shown; });
  ASSERT_TRUE(window && window->pending);
  EXPECT_TRUE(window->IsLock());
  EXPECT_EQ(shown, 0);
  // Empties the slot before running the callback, so a leftover from the show cannot be mistaken
  // for the callback of the later hide.
  std::exchange(window->pending, nullptr)();
  EXPECT_FALSE(window->IsLock());
  EXPECT_EQ(shown, 1);

  ui.HideWindow<Panel_SelfAnimated>([&] { ++hidden; });
  // The node stays active while the exit animation is pending, since it could not be seen
  // otherwise.
  EXPECT_TRUE(window->Node().ActiveSelf());
  std::exchange(window->pending, nullptr)();
  EXPECT_FALSE(window->Node().ActiveSelf());
  EXPECT_EQ(hidden, 1);

  // Without animation nothing waits.
  ui.ShowWindow<Panel_SelfAnimated>(Animate::No);
  EXPECT_FALSE(window->IsLock());
}

TEST_F(UiTest, WorldPointsSeenByTheGameCameraMapOntoTheInterface) {
  // The game camera shows twice as much as the interface camera, so a world point appears at half
  // its coordinates in the interface's world.
  SceneNode& gameCamera = harness->Scene().CreateNode("Main Camera");
  // GameCamera is expected to return the camera on the node with this tag, so the tag is set
  // before the manager is asked.
  gameCamera.SetTag("MainCamera");
  gameCamera.AddComponent<engine::Camera>().orthographicSize = 10;
  UIManager& ui = Ui();
  ASSERT_EQ(ui.GameCamera(), gameCamera.GetComponent<engine::Camera>());
  // The factor is one half: 4 becomes 2 and -6 becomes -3.
  engine::Vector3 p = UIManager::ConvertWorldPosToUIPos({4, -6, 0});
  EXPECT_NEAR(p.x, 2, 1e-4f);
  EXPECT_NEAR(p.y, -3, 1e-4f);
  engine::Vector3 q = ui.TranslatePoint({4, -6, 3});
  EXPECT_NEAR(q.x, 2, 1e-4f);
  // The z of 3 is not carried over; the point is placed in the plane of the root canvas.
  EXPECT_EQ(q.z, ui.Root()->Node().Position().z);
  EXPECT_TRUE(ui.IsLeft({-0.1f, 0, 0}));
  EXPECT_FALSE(ui.IsLeft({0.1f, 0, 0}));
}

TEST(UiManagerRootTest, WindowsAlreadyUnderASceneRootAreRegisteredNotShown) {
  RegisterUiComponents();
  auto source = std::make_shared<engine::MemorySource>();
  // The source is empty, so the root cannot come from a template and has to be the one built in
  // the scene below.
  engine::Resources::SetSource(source);
  {
    GameHarness harness({.bootGame = false});
    engine::Scene& scene = harness.Scene();
    SceneNode& root = scene.CreateNode("UI Root");
    root.CreateChild("UICamera").AddComponent<engine::Camera>();
    SceneNode& canvas = root.CreateChild("Canvas");
    canvas.EnableRect();
    canvas.AddComponent<Canvas>();
    SceneNode& existing = canvas.CreateChild("Panel_A");
    existing.EnableRect();
    existing.AddComponent<Canvas>().overrideSorting = true;
    existing.SetLocalScale({0.5f, 0.5f, 1});
    auto& window = existing.AddComponent<Panel_A>();

    // The scene is complete before this first call, in which the manager looks for its root and
    // the windows under it.
    UIManager& ui = UIManager::Instance();
    EXPECT_EQ(ui.uiRootTrans(), &root);
    EXPECT_EQ(ui.Root(), canvas.GetComponent<Canvas>());
    EXPECT_EQ(ui.GetWindow<Panel_A>(AutoCreate::No, AutoShow::No), &window);
    EXPECT_FALSE(ui.IsWindowShown<Panel_A>());
    // The window was a direct child of the canvas and is moved into the container of its layer.
    EXPECT_EQ(existing.Parent()->Name(), "PopupRoot");
    EXPECT_EQ(existing.LocalScale().x, 0.5f) << "a window that existed keeps its placement";
    // The window gets its layer's first order on registration, before it has been shown.
    EXPECT_EQ(window.MinPanelDepth(), 300);
  }
  // Runs after the inner block has destroyed the harness, so the source is in place for as long as
  // the scene exists.
  engine::Resources::SetSource(nullptr);
}

TEST(UiManagerRootTest, NoRootAnywhereIsAnError) {
  RegisterUiComponents();
  engine::Resources::SetSource(std::make_shared<engine::MemorySource>());
  {
    GameHarness harness({.bootGame = false});
    // Has to exist before Instance, because the error is logged while the manager looks for its
    // root.
    engine::LogCapture log;
    UIManager& ui = UIManager::Instance();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UIManager : Can not find UIRoot!"));
    EXPECT_EQ(ui.Root(), nullptr);
    // Without a root a show gives null like other failed creations, so callers need no separate
    // check for this state.
    EXPECT_EQ(ui.ShowWindow<Panel_A>(), nullptr);
  }
  engine::Resources::SetSource(nullptr);
}

}  // namespace
}  // namespace plumora::testing
