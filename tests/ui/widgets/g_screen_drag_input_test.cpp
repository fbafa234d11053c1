// The touch-drag area: where a touch must start, the 4-pixel rule between a click and a drag,
// a second finger taking over, the hit-test mode, and switching the area off.
#include <string>
#include <vector>

#include "engine/app/log.h"
#include "ui/widgets/g_screen_drag_input.h"
#include "widget_fixture.h"

namespace plumora::testing {
namespace {

using engine::Input;
using engine::Vector2;
using Log = std::vector<std::string>;

// A 400 x 400 area in the middle of the screen: 200 x 200 pixels around (270, 480).
class DragInputTest : public WidgetTest {
 protected:
  DragInputTest() {
    area = &ImageBox(*canvas, "DragArea", {}, {400, 400});
    drag = &area->AddComponent<G_ScreenDragInput>();
    drag->SetData(camera);
    drag->SetEnable();
    drag->onStartDrag.Subscribe([this](Vector2 p) { Note("start", p); });
    drag->onDrag.Subscribe([this](Vector2 delta, Vector2 p) {
      Note("drag", p);
      deltas.push_back(delta);
    });
    drag->onEndDrag.Subscribe([this](Vector2 p) { Note("end", p); });
    drag->onClick.Subscribe([this](Vector2 p) { Note("click", p); });
  }
  // The entry keeps only the callback's name and the x coordinate cut to an integer, so a purely
  // vertical move does not show: a touch at (270, 484) is logged with 270.
  void Note(const char* what, Vector2 p) { log.push_back(std::string(what) + "@" + std::to_string(int(p.x))); }
  // One pointer event, then one frame.
  void Down(int finger, Vector2 p) {
    Input::PointerDown(finger, p);
    // The frame runs after the event is set, because the tests read the log and the widget's
    // fields straight after these calls. Each press, move and release therefore gets a frame of
    // its own.
    game.RunFrames(1);
  }
  void Move(int finger, Vector2 p) {
    Input::PointerMove(finger, p);
    game.RunFrames(1);
  }
  void Up(int finger, Vector2 p) {
    Input::PointerUp(finger, p);
    game.RunFrames(1);
  }

  engine::SceneNode* area = nullptr;
  G_ScreenDragInput* drag = nullptr;
  Log log;
  std::vector<Vector2> deltas;
};

// One single-finger gesture: pressed at `start`, one frame per entry in `moves`, then released. An
// empty `expected` means that no callback may run.
struct DragCase {
  const char* name;
  Vector2 start;
  std::vector<Vector2> moves;
  Log expected;
  // GoogleTest finds this through argument-dependent lookup and prints the case's name instead of
  // the raw bytes of the struct.
  friend void PrintTo(const DragCase& c, std::ostream* out) { *out << c.name; }
};

class DragRulesTest : public DragInputTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragRulesTest, SortsTouchesIntoClicksAndDrags) {
  const DragCase& c = GetParam();
  Down(1, c.start);
  for (Vector2 p : c.moves) Move(1, p);
  // The finger lifts where it last was, so the release adds no movement that could turn a click
  // into a drag.
  Up(1, c.moves.empty() ? c.start : c.moves.back());
  EXPECT_EQ(log, c.expected);
  // Both flags must be down after every kind of gesture, including the one that never started.
  EXPECT_FALSE(drag->isTouch);
  EXPECT_FALSE(drag->isDraging);
}

// The limit is exclusive: offsets of 3 and 4 pixels from the press stay clicks, 5 is a drag. In
// the drag case the first move, to 273, logs nothing, and the first report comes at 275. The area
// spans x from 170 to 370, so a press at 100 misses it, and moving on to 200 or 270 does not start
// a touch.
INSTANTIATE_TEST_SUITE_P(
    Touches, DragRulesTest,
    ::testing::Values(DragCase{"TapIsAClick", {270, 480}, {}, {"start@270", "click@270"}},
                      DragCase{"ThreePixelsIsStillAClick", {270, 480}, {{273, 480}}, {"start@270", "click@273"}},
                      DragCase{"FourPixelsUpIsStillAClick", {270, 480}, {{270, 484}}, {"start@270", "click@270"}},
                      DragCase{"FivePixelsIsADrag",
                               {270, 480},
                               {{273, 480}, {275, 480}},
                               {"start@270", "drag@275", "end@275"}},
                      DragCase{"StartingOutsideIsNothingEvenWhenItMovesIn",
                               {100, 480},
                               {{200, 480}, {270, 480}, {300, 480}},
                               {}}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST_F(DragInputTest, DragReportsTheMovementSinceTheLastFrame) {
  Down(1, {270, 480});
  Move(1, {280, 480});
  Move(1, {290, 470});
  Up(1, {290, 470});
  EXPECT_EQ(log, (Log{"start@270", "drag@280", "drag@290", "end@290"}));
  // Each delta is taken from the position before it, not from the press: (280, 480) - (270, 480)
  // is (10, 0), and (290, 470) - (280, 480) is (10, -10). The release at the same point adds no
  // third delta.
  EXPECT_EQ(deltas, (std::vector<Vector2>{{10, 0}, {10, -10}}));
  EXPECT_EQ(drag->startPos, (Vector2{270, 480}));
}

TEST_F(DragInputTest, ASecondFingerTakesOverFromTheFirst) {
  Down(1, {250, 480});
  Move(1, {260, 480});
  ASSERT_TRUE(drag->isDraging);
  // The new press replaces the followed finger in the middle of a drag. Finger 1 gets no "end"
  // entry, so a listener must accept a second start without an end in between.
  Down(2, {300, 500});
  EXPECT_EQ(drag->lastFingerID, 2);
  Move(1, {240, 480});  // ignored: finger 2 is followed now
  Move(2, {310, 500});
  Up(1, {240, 480});  // ignored as well
  Up(2, {310, 500});
  EXPECT_EQ(log, (Log{"start@250", "drag@260", "start@300", "drag@310", "end@310"}));
}

TEST_F(DragInputTest, HitTestModeNeedsTheAreaItselfOnTop) {
  drag->isRaycast = true;
  // 100 units are 50 pixels, so the cover spans x from 270 to 370. The touch at 320 lies inside
  // the area's rectangle but under the cover, while the one at 200 is on the open left half.
  ImageBox(*canvas, "cover", {100, 0}, {200, 400});  // over the right half of the area
  Down(1, {320, 480});
  Up(1, {320, 480});
  EXPECT_TRUE(log.empty());
  Down(1, {200, 480});
  Up(1, {200, 480});
  EXPECT_EQ(log, (Log{"start@200", "click@200"}));
}

TEST_F(DragInputTest, SwitchedOffItForgetsTheTouchAndHearsNothing) {
  int enables = 0, disables = 0;
  // The fixture has already enabled the widget once, before this subscription, so the counter sees
  // only the SetEnable at the end of the test.
  drag->onEnable.Subscribe([&] { ++enables; });
  drag->onDisEnable.Subscribe([&] { ++disables; });
  Down(1, {270, 480});
  Move(1, {290, 480});
  drag->SetDisable();
  EXPECT_EQ(disables, 1);
  EXPECT_FALSE(drag->isTouch);
  EXPECT_FALSE(drag->isDraging);
  EXPECT_EQ(drag->lastFingerID, -1);
  Move(1, {300, 480});
  Up(1, {300, 480});
  // Switching off in the middle of a drag drops the touch without an "end" or a "click", and the
  // later move and release add nothing.
  EXPECT_EQ(log, (Log{"start@270", "drag@290"}));
  drag->SetEnable();
  EXPECT_EQ(enables, 1);
  EXPECT_TRUE(drag->isEnable);
}

TEST_F(WidgetTest, DragInputWithoutARectSaysItHasNoArea) {
  // The capture must exist before the component is added, because the error is expected straight
  // away, before a frame has run.
  engine::LogCapture capture;
  engine::SceneNode& plain = game.Scene().CreateNode("plain");
  plain.AddComponent<G_ScreenDragInput>();
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "本界面不是rectTransform，没有设置拖动区域！"));
  game.RunFrames(1);
  // It starts by writing the screen size.
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "540"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "960"));
}

}  // namespace
}  // namespace plumora::testing
