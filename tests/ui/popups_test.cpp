// The common popups through the real window manager: the notice strip's width and timing, the
// message box's OK and grey back, the waiting circle and the loading cover that swallow taps, and a
// picture of the three popups over a screen.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/log.h"
#include "engine/core/time.h"
#include "engine/gui/button.h"
#include "engine/gui/image.h"
#include "engine/gui/input.h"
#include "engine/gui/text.h"
#include "engine/render/bitmap.h"
#include "support/drawn_ink.h"
#include "support/harness.h"
#include "support/temp_dir.h"
#include "ui/popups/loading_rotate_animation.h"
#include "ui/popups/panel_loading.h"
#include "ui/popups/panel_messagebox.h"
#include "ui/popups/panel_notice.h"
#include "ui/popups/panel_waiting.h"
#include "ui/popups/popup_components.h"
#include "ui/ui.h"
#include "ui/ui_components.h"

namespace plumora {
namespace {

using engine::SceneNode;

// Drives the notice strip, the message box and the two covers through their static helpers, on a
// harness that does not boot the game, so the popups are tested without its menu. A test opens a
// popup, moves time on with RunFrames or RunSeconds, then reads texts, sizes, rotations and window
// state back from the scene and from UIManager. Waiting is part of the method: the box needs about
// half a second to pop in or out, and taps must lie more than 0.1 s apart. A parameterised fixture
// runs one tap test over both covers, and the last test samples pixels of a rendered picture.
class PopupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The game is not booted, so the component types are registered here, before the first popup
    // is created.
    RegisterUiComponents();
    RegisterPopupComponents();
    // A fatal failure in SetUp() makes gtest skip the test body, so the tests can use the root
    // without checking it again.
    ASSERT_TRUE(UIManager::Instance().Root());
  }

  UIManager& Manager() { return UIManager::Instance(); }
  // Dereferences the result of the search, so the strip must exist. Before the first notice, ask
  // StripShown() instead.
  SceneNode& Strip() { return *harness.Find("rect_notice"); }
  float StripWidth() { return Strip().RectSize().x; }
  // The strip may not exist until a notice has been shown. The search comes first so that Strip()
  // is not called on a null result.
  bool StripShown() { return harness.Find("rect_notice") && Strip().ActiveInHierarchy(); }

  // A plain button straight on the root canvas, standing for any screen below the popups.
  engine::Button& ButtonBelow(int& clicks) {
    SceneNode& node = harness.Scene().CreateNode("btn_below", &Manager().Root()->Node());
    node.AddComponent<engine::Image>();
    // Anchors in opposite corners with a size delta of zero stretch the button over the whole
    // canvas, so a tap at any screen point lands on it unless something covers it.
    node.SetAnchors({0, 0}, {1, 1});
    node.SetSizeDelta({0, 0});
    auto& button = node.AddComponent<engine::Button>();
    // The counter is captured by reference and has to outlive the taps made in the test.
    button.onClick.AddListener([&clicks] { ++clicks; });
    return button;
  }
  // Presses and releases finger 0 at a screen point (pixels, origin bottom-left).
  void TapAt(engine::Vector2 p) {
    // Press and release each get a frame of their own, so the game sees a finger go down and later
    // come up.
    engine::Input::PointerDown(0, p);
    harness.RunFrames(1);
    engine::Input::PointerUp(0, p);
    harness.RunFrames(1);
  }
  // Clicks within 0.1 s of another click are dropped by every window, so taps wait that long.
  void Settle() { harness.RunSeconds(0.2f); }

  // gtest builds a new fixture object for each test, so each one gets its own harness.
  testing::GameHarness harness{{.bootGame = false}};
};

// --- notice strip

TEST_F(PopupsTest, NoticeIsAtLeast311WideAndGrowsWithItsText) {
  NoticeHelper::ShowNotcie("Hello", IsStartCoroutine::Yes, 3);
  ASSERT_TRUE(StripShown());
  EXPECT_EQ(harness.ReadText("lb_notice"), "Hello");
  // The short text with its padding stays under the minimum, so the strip takes the minimum of
  // 311.
  EXPECT_FLOAT_EQ(StripWidth(), 311);
  float height = Strip().RectSize().y;

  NoticeHelper::ShowNotcie("Your board was saved, see you soon!", IsStartCoroutine::Yes, 3);
  auto* label = harness.Find("lb_notice")->GetComponent<engine::Text>();
  // Makes sure the case is a real one: under the minimum the strip would stay at 311 and the sum
  // in the next check would not apply.
  EXPECT_GT(label->preferredWidth() + Panel_Notice::kTextPadding, 311);
  EXPECT_FLOAT_EQ(StripWidth(), label->preferredWidth() + Panel_Notice::kTextPadding);
  EXPECT_FLOAT_EQ(Strip().RectSize().y, height) << "only the width follows the text";
}

TEST_F(PopupsTest, ANoticeLongerThanTheScreenKeepsItsStripOnTheScreen) {
  // Japanese and Thai texts of the longer notices are wider than a phone held upright.
  const std::string text = "動画の準備ができていません。しばらくしてからお試しください。";
  NoticeHelper::ShowNotcie(text, IsStartCoroutine::Yes, 3);
  ASSERT_TRUE(StripShown());
  auto* label = harness.Find("lb_notice")->GetComponent<engine::Text>();
  // The notice window's own width serves as the width of the screen, in the same canvas units as
  // the strip and the text.
  const float screenWidth = NoticeHelper::m_window->Node().RectSize().x;
  ASSERT_GT(label->preferredWidth() + Panel_Notice::kTextPadding, screenWidth)
      << "the case needs a text wider than the screen";
  EXPECT_LE(StripWidth(), screenWidth - Panel_Notice::kScreenMargin);
  EXPECT_FLOAT_EQ(Strip().AnchoredPosition().x, 0) << "centred, so both edges stay on screen";
  EXPECT_EQ(harness.ReadText("lb_notice"), text) << "the whole text, shrunk to the strip";
  // Shrunk onto the strip, the letters still keep clear of its round ends.
  testing::TempDir dir;
  ASSERT_TRUE(harness.Screenshot((dir.path / "notice.png").string()));
  std::optional<testing::ScreenSpan> ink = testing::InkOf(*label);
  ASSERT_TRUE(ink);
  const testing::ScreenSpan strip = testing::SpanOf(Strip());
  // Ink and strip are measured in pixels, the padding in canvas units. With a window of 540 pixels
  // and a canvas of 1080 units, one pixel is 2 units.
  const float unitsPerPixel = screenWidth / static_cast<float>(harness.Engine().Setup().options.windowWidth);
  // Half the padding belongs to each side. The 4 units of slack, two pixels at 2 units per pixel,
  // allow for soft letter edges and rounding.
  EXPECT_GE((ink->left - strip.left) * unitsPerPixel, Panel_Notice::kTextPadding / 2 - 4);
  EXPECT_GE((strip.right - ink->right) * unitsPerPixel, Panel_Notice::kTextPadding / 2 - 4);
}

TEST_F(PopupsTest, NoticeWindowIsMadeOnceAndStaysShown) {
  NoticeHelper::ShowNotcie("One", IsStartCoroutine::Yes, 1);
  Panel_Notice* first = NoticeHelper::m_window.Get();
  ASSERT_TRUE(first);
  // Longer than the notice's 1 s, so the strip has hidden by itself before the second notice asks
  // for the window.
  harness.RunSeconds(1.5f);
  EXPECT_FALSE(StripShown());
  EXPECT_TRUE(Manager().IsWindowShown<Panel_Notice>()) << "only the strip hides";
  NoticeHelper::ShowNotcie("Two", IsStartCoroutine::Yes, 1);
  EXPECT_EQ(NoticeHelper::m_window.Get(), first);
  EXPECT_TRUE(StripShown());
}

TEST_F(PopupsTest, EmptyNoticeShowsNothingAndStartsNoTimer) {
  NoticeHelper::ShowNotcie("", IsStartCoroutine::Yes, 3);
  EXPECT_FALSE(StripShown());

  NoticeHelper::ShowNotcie("Stays", IsStartCoroutine::No, 0);
  // An empty text must leave the earlier notice alone and must not start its 1 s timer. After 2 s
  // the strip would be gone if it had.
  NoticeHelper::ShowNotcie("", IsStartCoroutine::Yes, 1);
  harness.RunSeconds(2);
  EXPECT_TRUE(StripShown());
  EXPECT_EQ(harness.ReadText("lb_notice"), "Stays");
}

TEST_F(PopupsTest, SecondNoticeRestartsTheWait) {
  // The first notice would hide at 3 s. The second, shown at 1 s, moves that to 4 s, so the strip
  // is still up at 3.5 s and gone at 4.1 s.
  NoticeHelper::ShowNotcie("First", IsStartCoroutine::Yes, 3);
  harness.RunSeconds(1);
  NoticeHelper::ShowNotcie("Second", IsStartCoroutine::Yes, 3);
  harness.RunSeconds(2.5f);  // 3.5 s after the first
  EXPECT_TRUE(StripShown());
  EXPECT_EQ(harness.ReadText("lb_notice"), "Second");
  harness.RunSeconds(0.6f);  // 3.1 s after the second
  EXPECT_FALSE(StripShown());
}

TEST_F(PopupsTest, NoticeWithoutTimerIsHiddenByTheWaitBeforeIt) {
  NoticeHelper::ShowNotcie("First", IsStartCoroutine::Yes, 3);
  harness.RunSeconds(1);
  // A notice without a timer neither cancels nor extends a running wait. The first one's 3 s still
  // count: shown at 2.9 s, hidden at 3.1 s.
  NoticeHelper::ShowNotcie("Second", IsStartCoroutine::No, 0);
  harness.RunSeconds(1.9f);
  EXPECT_TRUE(StripShown());
  harness.RunSeconds(0.2f);
  EXPECT_FALSE(StripShown());
}

TEST_F(PopupsTest, NoticeTimerRunsOnGameTime) {
  NoticeHelper::ShowNotcie("Paused", IsStartCoroutine::Yes, 1);
  // With game time stopped, 2 s of frames use up none of the 1 s wait. Once time runs again the
  // full second is still to go, hence the 1.1 s below.
  engine::Time::SetTimeScale(0);
  harness.RunSeconds(2);
  EXPECT_TRUE(StripShown());
  engine::Time::SetTimeScale(1);
  harness.RunSeconds(1.1f);
  EXPECT_FALSE(StripShown());
}

TEST_F(PopupsTest, AdNotReadyNoticeHidesAfterThreeSeconds) {
  NoticeHelper::ShowAdNotReady();
  ASSERT_TRUE(StripShown());
  // Only checked for having some text, so the test does not depend on the wording or the language.
  EXPECT_FALSE(harness.ReadText("lb_notice").empty());
  // The two waits bracket the limit: 2.9 s is just before it and 3.1 s just after.
  harness.RunSeconds(2.9f);
  EXPECT_TRUE(StripShown());
  harness.RunSeconds(0.2f);
  EXPECT_FALSE(StripShown());
}

// --- message box

TEST_F(PopupsTest, OkCallsBackOnceBeforeTheBoxHasClosed) {
  int calls = 0;
  bool shownDuringCall = false;
  MessageBoxHealper::Show_OneButtonMSGBos("Saved!", [&] {
    // The window state is recorded inside the callback, since afterwards it could no longer be
    // told whether the box was still up when the action ran.
    ++calls;
    shownDuringCall = Manager().IsWindowShown<Panel_Messagebox>();
  });
  EXPECT_EQ(harness.ReadText("txt_Detial"), "Saved!");
  harness.RunSeconds(0.5f);
  ASSERT_TRUE(harness.Tap("btn_OK"));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(shownDuringCall);
  EXPECT_TRUE(Manager().IsWindowShown<Panel_Messagebox>()) << "the box is still popping out";
  harness.RunSeconds(0.5f);
  EXPECT_FALSE(Manager().IsWindowShown<Panel_Messagebox>());
  // Counted again after the box has closed, so an action fired a second time by the closing would
  // show.
  EXPECT_EQ(calls, 1);
}

TEST_F(PopupsTest, GreyBackClosesWithoutTheCallback) {
  int calls = 0;
  MessageBoxHealper::Show_OneButtonMSGBos("Sure?", [&] { ++calls; });
  harness.RunSeconds(0.5f);
  // The wait before this lets the box finish popping in, and the one after lets it pop out before
  // its state is read.
  TapAt({20, 20});  // a corner of the screen, outside the box
  harness.RunSeconds(0.5f);
  EXPECT_FALSE(Manager().IsWindowShown<Panel_Messagebox>());
  EXPECT_EQ(calls, 0);
}

TEST_F(PopupsTest, TheBackKeyClosesWithoutTheCallbackAsTheGreyBackDoes) {
  // The purchase question is such a box: backing out of it must not buy.
  int calls = 0;
  MessageBoxHealper::Show_OneButtonMSGBos("Spend 100 gold?", [&] { ++calls; });
  harness.RunSeconds(0.5f);
  // Held for one frame so that a frame sees the key go down. The box then has half a second to
  // close.
  engine::Input::KeyDown(engine::KeyCode::Escape);
  harness.RunFrames(1);
  engine::Input::KeyUp(engine::KeyCode::Escape);
  harness.RunSeconds(0.5f);
  EXPECT_FALSE(Manager().IsWindowShown<Panel_Messagebox>());
  EXPECT_EQ(calls, 0);
}

TEST_F(PopupsTest, TappingTheBoardDoesNotClose) {
  MessageBoxHealper::Show_OneButtonMSGBos("Read me", nullptr);
  harness.RunSeconds(0.5f);
  // The text lies on the board, with the grey back behind it. The tap must stop at the board and
  // not reach the back, which would close the box.
  ASSERT_TRUE(harness.Tap("txt_Detial"));
  harness.RunSeconds(0.5f);
  EXPECT_TRUE(Manager().IsWindowShown<Panel_Messagebox>());
}

TEST_F(PopupsTest, OkWithoutCallbackStillCloses) {
  MessageBoxHealper::Show_OneButtonMSGBos("Nothing to do", nullptr);
  harness.RunSeconds(0.5f);
  // The box was given a null action, so OK has to skip the call and still close.
  ASSERT_TRUE(harness.Tap("btn_OK"));
  harness.RunSeconds(0.5f);
  EXPECT_FALSE(Manager().IsWindowShown<Panel_Messagebox>());
}

TEST_F(PopupsTest, SecondMessageReplacesTextAndAction) {
  int first = 0, second = 0;
  MessageBoxHealper::Show_OneButtonMSGBos("First", [&] { ++first; });
  // With both flags at No the lookup neither creates nor shows the box, so it can be compared
  // later without disturbing the test.
  Panel_Messagebox* box = Manager().GetWindow<Panel_Messagebox>(AutoCreate::No, AutoShow::No);
  harness.RunSeconds(0.5f);
  MessageBoxHealper::Show_OneButtonMSGBos("Second", [&] { ++second; });
  EXPECT_EQ(Manager().GetWindow<Panel_Messagebox>(AutoCreate::No, AutoShow::No), box);
  EXPECT_EQ(harness.ReadText("txt_Detial"), "Second");
  harness.RunSeconds(0.5f);
  ASSERT_TRUE(harness.Tap("btn_OK"));
  // The one box holds one action: the second message takes the first one's place, and the first
  // must not run even though it was never answered.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(PopupsTest, HiddenBoxIsReusedAndPopsInAgain) {
  MessageBoxHealper::Show_OneButtonMSGBos("Once", nullptr);
  Panel_Messagebox* box = Manager().GetWindow<Panel_Messagebox>(AutoCreate::No, AutoShow::No);
  harness.RunSeconds(0.5f);
  ASSERT_TRUE(harness.Tap("btn_OK"));
  harness.RunSeconds(0.5f);
  ASSERT_FALSE(Manager().IsWindowShown<Panel_Messagebox>());

  Settle();
  int calls = 0;
  MessageBoxHealper::Show_OneButtonMSGBos("Twice", [&] { ++calls; });
  // The same object comes back after hiding, so it must have shed the text, action and scale of
  // its first showing.
  EXPECT_EQ(Manager().GetWindow<Panel_Messagebox>(AutoCreate::No, AutoShow::No), box);
  harness.RunSeconds(0.5f);
  EXPECT_NEAR(harness.Find("trans_Msg")->LocalScale().x, 1, 1e-4) << "popped back in from its closed size";
  ASSERT_TRUE(harness.Tap("btn_OK"));
  EXPECT_EQ(calls, 1);
}

// --- waiting circle and loading cover

TEST_F(PopupsTest, WaitingCircleTurnsClockwiseEveryFrame) {
  WaitingHelper::Show();
  // One frame goes by before the angle is read, so the measurement starts on a circle that is
  // already turning.
  harness.RunFrames(1);
  SceneNode* circle = harness.Find("img_Circle");
  ASSERT_TRUE(circle);
  float before = circle->LocalRotation();
  harness.RunFrames(10);
  // The circle turns by its speed in degrees per frame, not per second, and clockwise is negative:
  // 10 frames at the starting speed of 1 give -10.
  EXPECT_NEAR(circle->LocalRotation(), before - 10, 1e-3);

  Manager().GetWindow<Panel_Waiting>(AutoCreate::No, AutoShow::No)->speed = 3;
  before = circle->LocalRotation();
  // At a speed of 3, two frames give -6.
  harness.RunFrames(2);
  EXPECT_NEAR(circle->LocalRotation(), before - 6, 1e-3);
}

TEST_F(PopupsTest, LoadingIconRocksTwentyDegreesEachWay) {
  LoadingHelper::Show();
  SceneNode* icon = harness.Find("img_Icon");
  ASSERT_TRUE(icon && icon->GetComponent<Loading_RotateAnimation>());
  float widest = 0;
  // The sine of twice the time has a period of pi, about 3.14 s. At 60 frames a second, 200 frames
  // last 3.3 s and so pass through a full swing.
  for (int i = 0; i < 200; ++i) {
    harness.RunFrames(1);
    // The angle is a function of the real time since start-up, not a sum of steps, so it can be
    // computed here and compared in each frame.
    float expected = 20 * std::sin(engine::Time::realtimeSinceStartup() * 2);
    ASSERT_NEAR(icon->LocalRotation(), expected, 1e-3);
    widest = std::max(widest, std::abs(icon->LocalRotation()));
  }
  EXPECT_GT(widest, 19.5f);

  LoadingHelper::Hide();
  LoadingHelper::Show();
  // Read before another frame runs, so this is the angle the showing itself sets and not a point
  // of the swing.
  EXPECT_FLOAT_EQ(icon->LocalRotation(), 0) << "each showing starts upright";
}

// Both covers: showing twice shows once, one hide removes it, and nothing below hears a tap.
struct CoverCase {
  const char* name;
  // Plain function pointers: the helpers' static functions and the lambdas without captures below
  // both convert to them.
  void (*show)();
  void (*hide)();
  bool (*shown)(UIManager&);
  // gtest finds this by its name and prints the case as its name. Otherwise it would print the raw
  // bytes of the struct.
  friend void PrintTo(const CoverCase& c, std::ostream* out) { *out << c.name; }
};

// The Test base comes in once, through PopupsTest. The second base only supplies GetParam().
class CoverTest : public PopupsTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoverTest, SwallowsTapsWhileShown) {
  int clicks = 0;
  ButtonBelow(clicks);
  engine::Vector2 centre{270, 480};
  TapAt(centre);
  // A control tap: without it, a button that never reacts would pass the checks under the cover as
  // well.
  ASSERT_EQ(clicks, 1) << "the button below takes taps when nothing covers it";

  engine::LogCapture log;
  GetParam().show();
  // Shown twice on purpose. Shows are not counted, so the single hide below has to be enough.
  GetParam().show();
  EXPECT_TRUE(GetParam().shown(Manager()));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "show loading"));
  harness.RunSeconds(0.2f);
  TapAt(centre);
  // A point near the top left corner, since the origin is at the bottom left. The cover must reach
  // the edges and not just the middle.
  TapAt({10, 950});
  EXPECT_EQ(clicks, 1);

  GetParam().hide();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "hide loading"));
  EXPECT_FALSE(GetParam().shown(Manager())) << "one hide takes it away";
  GetParam().hide();  // a hide of a hidden cover does nothing
  Settle();
  TapAt(centre);
  // One click from before the cover and one from after it. The two taps made under it added
  // nothing.
  EXPECT_EQ(clicks, 2);
}

// The last argument turns the case's name into the end of the test's name, as in
// Covers/CoverTest.SwallowsTapsWhileShown/Waiting. gtest needs these names to be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Covers, CoverTest,
    ::testing::Values(CoverCase{"Waiting", &WaitingHelper::Show, &WaitingHelper::Hide,
                                [](UIManager& m) { return m.IsWindowShown<Panel_Waiting>(); }},
                      CoverCase{"Loading", &LoadingHelper::Show, &LoadingHelper::Hide,
                                [](UIManager& m) { return m.IsWindowShown<Panel_Loading>(); }}),
    [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

// --- the picture

TEST_F(PopupsTest, ScreenshotOfMessageBoxNoticeAndWaitingCircle) {
  // The start-up cover stands in for the screen the popups open over.
  SceneNode& backdrop = harness.Scene().CreateNode("img_Backdrop", &Manager().Root()->Node());
  backdrop.AddComponent<engine::Image>().SetSpritePath("Art/Loading/cover_bg");
  backdrop.SetAnchors({0, 0}, {1, 1});
  backdrop.SetSizeDelta({0, 0});
  // First among its siblings means drawn first, so the popups come out on top of it.
  backdrop.SetAsFirstSibling();

  WaitingHelper::Show();
  NoticeHelper::ShowNotcie("No video available yet.", IsStartCoroutine::Yes, 3);
  MessageBoxHealper::Show_OneButtonMSGBos("Your board is saved.\nSee you soon!", nullptr);
  // Long enough for the box to pop in, and well within the notice's 3 s, so all three popups are
  // in the picture.
  harness.RunSeconds(0.6f);

  // The path is relative to the working directory. Creating a folder that already exists is not an
  // error.
  std::filesystem::create_directories("out");
  ASSERT_TRUE(harness.Screenshot("out/popups.png"));

  // A few pixels say each popup is really drawn where it belongs (the picture is for a person).
  std::ifstream file("out/popups.png", std::ios::binary);
  // The extra parentheses around the first argument keep the line from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto shot = engine::DecodePng(bytes);
  ASSERT_TRUE(shot);
  auto pixel = [&](engine::Vector2 p) {
    // Screen points count up from the bottom and the bitmap's rows count down from the top. In a
    // picture 960 pixels high, y = 4 is row 955.
    const uint8_t* px = shot->Pixel(static_cast<int>(p.x), shot->height - 1 - static_cast<int>(p.y));
    return engine::Color::FromRgba8(px[0], px[1], px[2], px[3]);
  };
  // At a width of 540 pixels this is 0.5, so the 36 units above the strip's centre below become 18
  // pixels.
  const float unit = shot->width / 1080.0f;  // screen pixels per canvas unit
  engine::Color disc = pixel(harness.ScreenCenter(*harness.Find("img_Circle")));
  EXPECT_TRUE(disc.b > disc.g && disc.r < 0.45f) << "the waiting disc, plum-dark, on top of everything";
  engine::Vector2 strip = harness.ScreenCenter(Strip());
  engine::Color stripTop = pixel({strip.x, strip.y + 36 * unit});  // above the letters
  EXPECT_TRUE(stripTop.b > stripTop.g && stripTop.r < 0.45f) << "the notice strip's plum pill";
  engine::Vector2 ok = harness.ScreenCenter(*harness.Find("btn_OK"));
  // Taken 120 units left of the centre, where a letter of the label could be hit instead of the
  // button's colour. The offset must stay inside the button.
  engine::Color button = pixel({ok.x - 120 * unit, ok.y});
  EXPECT_TRUE(button.g > button.r + 0.15f && button.g > button.b + 0.15f) << "the green OK button";
  engine::Color corner = pixel({4, 4});
  // The brightest channel has to stay below 0.55, so the corner counts as dimmed whatever its hue.
  EXPECT_LT(std::max({corner.r, corner.g, corner.b}), 0.55f) << "the grey back dims the screen below";
}

}  // namespace
}  // namespace plumora
