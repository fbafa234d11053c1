// Pointer events: what a pointer hits, and which handlers hear about it in which order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/button.h"
#include "engine/gui/canvas_group.h"
#include "engine/gui/mask.h"
#include "engine/gui/pointer_events.h"
#include "engine/gui/scene_drawer.h"
#include "engine/render/software_renderer.h"
#include "gui_fixture.h"

namespace engine::testing {
namespace {

// Writes "<node>:<event>" for every event it receives.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  // All recorders of a test append to one vector, so its lines show the order in which handlers
  // ran across nodes. The fixture's log is destroyed before the scene it inherits, so a recorder
  // must not write to it while being destroyed.
  explicit Recorder(std::vector<std::string>& log) : log_(log) {}
  void OnPointerDown(PointerEventData& d) override { Note("down", d); }
  void OnPointerUp(PointerEventData& d) override { Note("up", d); }
  void OnPointerClick(PointerEventData& d) override { Note("click", d); }
  void OnPointerEnter(PointerEventData& d) override { Note("enter", d); }
  void OnPointerExit(PointerEventData& d) override { Note("exit", d); }
  void OnBeginDrag(PointerEventData& d) override { Note("beginDrag", d); }
  void OnDrag(PointerEventData& d) override {
    Note("drag", d);
    lastDelta = d.delta;
  }
  void OnEndDrag(PointerEventData& d) override { Note("endDrag", d); }
  Vector2 lastDelta;

 private:
  // Builds one line. Pointer ids 0 and 1, the mouse and the first finger, get no suffix; id 2
  // gives "right:down@2".
  void Note(const char* what, const PointerEventData& d) {
    log_.push_back(Node().Name() + ":" + what + (d.pointerId > 1 ? "@" + std::to_string(d.pointerId) : ""));
  }
  std::vector<std::string>& log_;
};

class EventSystemTest : public GuiFixture {
 protected:
  Recorder& Record(SceneNode& node) { return node.AddComponent<Recorder>(log); }
  std::string HitName(Vector2 canvasPoint) {
    Graphic* g = events.Raycast(scene, ScreenAt(canvasPoint));
    return g ? g->Node().Name() : "";
  }
  std::vector<std::string> log;
};

// Along x, back covers -200 to 200, front 50 to 250 and the glass group's image -500 to 500. The
// point (150, 50) is in all three, so drawing order and the group's setting decide between them.
TEST_F(EventSystemTest, RaycastTakesTheLastDrawnGraphicThatTakesHits) {
  ImageBox(*canvasNode, "back", {}, {400, 400});
  ImageBox(*canvasNode, "front", {150, 0}, {200, 200});
  ImageBox(*canvasNode, "decoration", {0, 0}, {100, 100}).raycastTarget = false;
  SceneNode& group = Box(*canvasNode, "group", {}, {1000, 1000});
  group.AddComponent<CanvasGroup>().blocksRaycasts = false;
  ImageBox(group, "inGlassGroup", {0, 0}, {1000, 1000});

  EXPECT_EQ(HitName({0, 0}), "back");      // the decoration and the glass group let it through
  EXPECT_EQ(HitName({150, 50}), "front");  // drawn after back
  EXPECT_EQ(HitName({450, 0}), "");        // only the glass group is there
  // A group further down that ignores its parents takes hits again.
  SceneNode& solid = Box(group, "solid", {-300, 0}, {100, 100});
  // The point (-300, 0) lies left of back, whose edge is at -200, and inGlassGroup lets it
  // through, so only this group's image can answer. Without ignoreParentGroups the outer group's
  // setting would apply here too.
  auto& reset = solid.AddComponent<CanvasGroup>();
  reset.ignoreParentGroups = true;
  ImageBox(solid, "inSolidGroup", {}, {100, 100});
  EXPECT_EQ(HitName({-300, 0}), "inSolidGroup");
}

TEST_F(EventSystemTest, MasksClipHitsAndInactiveNodesTakeNone) {
  // The mask lets through x from -100 to 100 while its child image reaches from -400 to 400. The
  // image's rect therefore also covers the hidden node at -300, and the empty result there needs
  // both the mask and the inactive state to work.
  SceneNode& window = Box(*canvasNode, "window", {}, {200, 200});
  window.AddComponent<RectMask2D>();
  ImageBox(window, "wide", {}, {800, 100});
  ImageBox(*canvasNode, "hidden", {-300, 0}, {50, 50}).Node().SetActive(false);

  EXPECT_EQ(HitName({50, 0}), "wide");
  EXPECT_EQ(HitName({300, 0}), "");  // the image reaches here, but outside its mask
  EXPECT_EQ(HitName({-300, 0}), "");
}

TEST_F(EventSystemTest, ClickOnlyWhenReleasedOverThePressedNode) {
  Record(ImageBox(*canvasNode, "a", {-50, 0}, {100, 100}).Node());
  Record(ImageBox(*canvasNode, "b", {50, 0}, {100, 100}).Node());

  Tap({-50, 0});
  EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:down", "a:up", "a:click", "a:exit"}));

  // Pressed on a, released on b 5 pixels away (no drag): a is released but nobody is clicked.
  log.clear();
  // From -5 to 5 is 10 canvas units, which ScreenAt halves to 5 pixels, under the drag threshold.
  // Node b gets not even an enter, though the finger lifts over it.
  Input::PointerDown(1, ScreenAt({-5, 0}));
  Frame();
  Input::PointerUp(1, ScreenAt({5, 0}));
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:down", "a:up", "a:exit"}));
}

TEST_F(EventSystemTest, DragStartsAtTheThresholdAndThenNeverClicks) {
  Recorder& recorder = Record(ImageBox(*canvasNode, "pad", {}, {800, 800}).Node());
  Vector2 start = ScreenAt({});
  Input::PointerDown(1, start);
  Frame();
  Input::PointerMove(1, start + Vector2{9, 0});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"pad:enter", "pad:down"}));

  // The distance is the straight line from the press: the root of 6 x 6 + 8 x 8 is exactly 10, and
  // reaching the threshold is enough. beginDrag and the first drag both come in this one frame.
  Input::PointerMove(1, start + Vector2{6, 8});  // 10 pixels from the press, however it got there
  Frame();
  // The delta is counted from the pointer's previous place, not from the press, and in screen
  // pixels: (26, 8) minus (6, 8) is (20, 0).
  Input::PointerMove(1, start + Vector2{26, 8});
  Frame();
  EXPECT_EQ(recorder.lastDelta, (Vector2{20, 0}));
  Input::PointerUp(1, start + Vector2{26, 8});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"pad:enter", "pad:down", "pad:beginDrag", "pad:drag", "pad:drag", "pad:up",
                                           "pad:endDrag", "pad:exit"}));

  // A wider threshold makes the same 10 pixels a tap.
  log.clear();
  events.pixelDragThreshold = 30;
  Input::PointerDown(1, start);
  Frame();
  Input::PointerMove(1, start + Vector2{6, 8});
  Frame();
  Input::PointerUp(1, start + Vector2{6, 8});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"pad:enter", "pad:down", "pad:up", "pad:click", "pad:exit"}));
}

TEST_F(EventSystemTest, MouseHoverEntersAndExitsUpToTheCommonParent) {
  // Along x, a covers -350 to -50 and its child inner -250 to -150, so -300 is on a alone and -200
  // on both. Moving onto inner keeps a entered, as a is its parent; a gets its exit when the mouse
  // leaves for b.
  SceneNode& a = ImageBox(*canvasNode, "a", {-200, 0}, {300, 300}).Node();
  Record(a);
  Record(ImageBox(a, "inner", {0, 0}, {100, 100}).Node());
  Record(ImageBox(*canvasNode, "b", {200, 0}, {100, 100}).Node());

  // Clears the log first, so each call gives only the events of its own move. Pointer 0 is the
  // mouse, which enters nodes without a press.
  auto moveMouse = [&](Vector2 canvasPoint) {
    log.clear();
    Input::PointerMove(0, ScreenAt(canvasPoint));
    Frame();
    return log;
  };
  EXPECT_EQ(moveMouse({-300, 0}), (std::vector<std::string>{"a:enter"}));
  EXPECT_EQ(moveMouse({-200, 0}), (std::vector<std::string>{"inner:enter"}));
  EXPECT_EQ(moveMouse({-300, 0}), (std::vector<std::string>{"inner:exit"}));
  EXPECT_EQ(moveMouse({-200, 0}), (std::vector<std::string>{"inner:enter"}));
  EXPECT_EQ(moveMouse({200, 0}), (std::vector<std::string>{"inner:exit", "a:exit", "b:enter"}));
  EXPECT_TRUE(events.IsPointerOverGameObject(0));
  EXPECT_EQ(moveMouse({0, 400}), (std::vector<std::string>{"b:exit"}));
  EXPECT_FALSE(events.IsPointerOverGameObject(0));
}

TEST_F(EventSystemTest, TwoFingersDragTwoNodesIndependently) {
  Recorder& left = Record(ImageBox(*canvasNode, "left", {-200, 0}, {200, 600}).Node());
  Recorder& right = Record(ImageBox(*canvasNode, "right", {200, 0}, {200, 600}).Node());
  Vector2 l = ScreenAt({-200, 0}), r = ScreenAt({200, 0});
  Input::PointerDown(1, l);
  Input::PointerDown(2, r);
  Frame();
  // The positions are counted from the press, so they grow by 15 and 20 pixels a step. The first
  // step already passes the threshold of 10, so all three steps give a drag.
  for (int step = 1; step <= 3; ++step) {
    Input::PointerMove(1, l + Vector2{0, 15.0f * step});
    Input::PointerMove(2, r - Vector2{0, 20.0f * step});
    Frame();
  }
  EXPECT_EQ(left.lastDelta, (Vector2{0, 15}));
  EXPECT_EQ(right.lastDelta, (Vector2{0, -20}));
  // Finger 1 lifts where step 3 left it, 45 pixels up, so left gets no further drag. Finger 2 goes
  // on from 60 to 80 pixels down, which makes its fourth drag, again with a delta of -20.
  Input::PointerUp(1, l + Vector2{0, 45});
  Frame();
  Input::PointerMove(2, r - Vector2{0, 80});
  Frame();
  EXPECT_EQ(right.lastDelta, (Vector2{0, -20}));
  Input::PointerUp(2, r - Vector2{0, 80});
  Frame();

  std::vector<std::string> leftLog, rightLog;
  // Splits the log by node and keeps the order within each, so the checks do not depend on how the
  // two fingers' events interleave.
  for (auto& line : log) (line.starts_with("left") ? leftLog : rightLog).push_back(line);
  EXPECT_EQ(leftLog, (std::vector<std::string>{"left:enter", "left:down", "left:beginDrag", "left:drag", "left:drag",
                                               "left:drag", "left:up", "left:endDrag", "left:exit"}));
  EXPECT_EQ(rightLog, (std::vector<std::string>{"right:enter@2", "right:down@2", "right:beginDrag@2", "right:drag@2",
                                                "right:drag@2", "right:drag@2", "right:drag@2", "right:up@2",
                                                "right:endDrag@2", "right:exit@2"}));
}

TEST_F(EventSystemTest, EventsBubbleToTheFirstParentWithAHandler) {
  SceneNode& button = ImageBox(*canvasNode, "button", {}, {300, 120}).Node();
  Record(button);
  ImageBox(button, "label", {}, {200, 60});  // drawn on top of the button, handles nothing
  EXPECT_EQ(HitName({}), "label");

  Tap({});
  EXPECT_EQ(log, (std::vector<std::string>{"button:enter", "button:down", "button:up", "button:click", "button:exit"}));
}

TEST_F(EventSystemTest, NonInteractableButtonSwallowsTheTapButDoesNothing) {
  std::vector<std::string> clicks;
  Record(ImageBox(*canvasNode, "behind", {}, {600, 600}).Node());
  SceneNode& group = Box(*canvasNode, "group", {}, {600, 600});
  CanvasGroup& cg = group.AddComponent<CanvasGroup>();
  cg.interactable = false;
  Image& face = ImageBox(group, "btn_ok", {}, {200, 100});
  Button& button = face.Node().AddComponent<Button>();
  button.onClick.AddListener([&] { clicks.push_back("btn_ok"); });

  EXPECT_EQ(HitName({}), "btn_ok");  // a group that is not interactable still takes hits
  Tap({});
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(log.empty());  // nor does the tap fall through to what is behind
  EXPECT_FALSE(button.IsInteractable());

  // Press and release are fed apart here, since the pressed colour can only be seen between them.
  // Frame runs no scene update, so the tint must show after the events alone.
  cg.interactable = true;
  Input::PointerDown(1, ScreenAt({}));
  Frame();
  EXPECT_EQ(face.crossFadeColor(), button.pressedColor);
  Input::PointerUp(1, ScreenAt({}));
  Frame();
  EXPECT_EQ(clicks, (std::vector<std::string>{"btn_ok"}));

  button.interactable = false;
  Tap({});
  EXPECT_EQ(clicks.size(), 1u);

  // A group that does not block raycasts lets the tap through to what is behind.
  cg.blocksRaycasts = false;
  // The log was not cleared before this, so the exact match also shows that none of the three
  // earlier taps reached behind.
  Tap({});
  EXPECT_EQ(log, (std::vector<std::string>{"behind:enter", "behind:down", "behind:up", "behind:click", "behind:exit"}));
}

TEST_F(EventSystemTest, AHandlerMayDestroyTheNodeItIsOn) {
  Image& face = ImageBox(*canvasNode, "btn_close", {}, {200, 100});
  Button& button = face.Node().AddComponent<Button>();
  int clicks = 0;
  // The listener destroys the node while its click is still being delivered, so the node's memory
  // has to last until FreeDestroyed at the end of the test. Hits stop sooner: the raycast after
  // the tap finds nothing, and the second tap leaves clicks at 1.
  button.onClick.AddListener([&] {
    ++clicks;
    Destroy(face.Node());
  });
  Tap({});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(HitName({}), "");
  Tap({});
  EXPECT_EQ(clicks, 1);
  scene.FreeDestroyed();
}

// Runs an action when pressed, as a button that opens a window does.
class OnPress : public Component, public IPointerDownHandler {
 public:
  // The action must not be empty, as calling an empty std::function throws. It runs inside the
  // delivery of the press, so it changes the scene between one pointer's event and the next.
  explicit OnPress(std::function<void()> action) : action_(std::move(action)) {}
  void OnPointerDown(PointerEventData&) override { action_(); }

 private:
  std::function<void()> action_;
};

// The hit test shares one draw list among the pointer events of a frame; whatever the first
// event's handler changes, a second finger pressing in the same frame hits the scene as it is now.
TEST_F(EventSystemTest, APressRightAfterTheSceneChangedHitsWhatIsThereNow) {
  const Vector2 spot{-200, 0}, trigger{300, 300};
  // Holder is the parent of all nodes a case builds, so destroying it clears the case away. The
  // change refers to nodes under holder and must not run after they are gone.
  struct Built {
    SceneNode* holder;
    std::function<void()> change;
  };
  struct Case {
    const char* name;
    std::function<Built()> build;
    std::string hit;  // the node that hears the second finger's press; empty for none
  };
  auto target = [this](SceneNode& parent, std::string name, Vector2 at) -> SceneNode& {
    SceneNode& node = ImageBox(parent, std::move(name), at, {100, 100}).Node();
    Record(node);
    return node;
  };
  const Case cases[] = {
      {"a window opens over it",
       [&] {
         SceneNode& holder = Box(*canvasNode, "holder", {}, {10, 10});
         target(holder, "under", spot);
         SceneNode& window = target(holder, "window", spot);
         window.SetActive(false);
         return Built{&holder, [&window] { window.SetActive(true); }};
       },
       "window"},
      {"a node moves onto it",
       [&] {
         SceneNode& holder = Box(*canvasNode, "holder", {}, {10, 10});
         target(holder, "under", spot);
         SceneNode& mover = target(holder, "mover", {0, -400});
         return Built{&holder, [&mover, spot] { mover.SetAnchoredPosition(spot); }};
       },
       "mover"},
      {"the node there moves away",
       [&] {
         SceneNode& holder = Box(*canvasNode, "holder", {}, {10, 10});
         SceneNode& leaving = target(holder, "leaving", spot);
         return Built{&holder, [&leaving] { leaving.SetAnchoredPosition({0, -400}); }};
       },
       ""},
      {"the clip over it moves onto it",
       [&] {
         SceneNode& holder = Box(*canvasNode, "holder", {}, {10, 10});
         // The frame starts around (0, -400). Its child is 3000 units wide and high and covers the
         // spot before and after the move, so the clip alone decides whether it is hit.
         SceneNode& frame = Box(holder, "frame", {0, -400}, {100, 100});
         frame.AddComponent<RectMask2D>();
         // Reaches the spot, but only what lies inside the frame takes hits.
         target(frame, "clipped", {}).SetSizeDelta({3000, 3000});
         return Built{&holder, [&frame, spot] { frame.SetAnchoredPosition(spot); }};
       },
       "clipped"},
      {"the clip over it grows to take it in",
       [&] {
         SceneNode& holder = Box(*canvasNode, "holder", {}, {10, 10});
         SceneNode& frame = Box(holder, "frame", {}, {100, 100});
         frame.AddComponent<RectMask2D>();
         target(frame, "clipped", {}).SetSizeDelta({3000, 3000});
         return Built{&holder, [&frame] { frame.SetSizeDelta({600, 600}); }};
       },
       "clipped"},
      {"a masking node without a rect is given one away from it",
       [&] {
         SceneNode& holder = Box(*canvasNode, "holder", {}, {10, 10});
         // Made without EnableRect, so this mask has no rect to clip with and its child can be hit
         // at first. The change gives it one 10 units wide, and the spot 200 units away falls
         // outside.
         SceneNode& bare = holder.CreateChild("bare");
         bare.AddComponent<RectMask2D>();
         target(bare, "unclipped", spot);
         return Built{&holder, [&bare] {
                        bare.EnableRect();
                        bare.SetSizeDelta({10, 10});
                      }};
       },
       ""},
      {"a node is made over it",
       [&] {
         SceneNode& holder = Box(*canvasNode, "holder", {}, {10, 10});
         target(holder, "under", spot);
         return Built{&holder, [&holder, &target, spot] { target(holder, "made", spot); }};
       },
       "made"},
      {"its canvas sorts above the other",
       [&] {
         SceneNode& holder = Box(*canvasNode, "holder", {}, {10, 10});
         SceneNode& back = Box(holder, "backCanvas", {}, {10, 10});
         Canvas& backCanvas = back.AddComponent<Canvas>();
         backCanvas.overrideSorting = true;
         SceneNode& front = Box(holder, "frontCanvas", {}, {10, 10});
         Canvas& frontCanvas = front.AddComponent<Canvas>();
         frontCanvas.overrideSorting = true;
         // Front is given order 1 and the change sets back to 2. No node moves or changes size, so
         // the new order alone must be noticed.
         frontCanvas.sortingOrder = 1;
         target(back, "behind", spot);
         target(front, "before", spot);
         return Built{&holder, [&backCanvas] { backCanvas.sortingOrder = 2; }};
       },
       "behind"},
      {"the group over it lets pointers through",
       [&] {
         SceneNode& holder = Box(*canvasNode, "holder", {}, {10, 10});
         target(holder, "under", spot);
         SceneNode& glass = Box(holder, "glass", {}, {10, 10});
         CanvasGroup& group = glass.AddComponent<CanvasGroup>();
         target(glass, "pane", spot);
         return Built{&holder, [&group] { group.blocksRaycasts = false; }};
       },
       "under"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Built built = c.build();
    // The trigger is added last, so it lies on top within its holder, and it has no recorder: the
    // first finger writes no line of its own.
    ImageBox(*built.holder, "trigger", trigger, {100, 100}).Node().AddComponent<OnPress>(built.change);
    Frame();  // a frame whose pointer events saw the scene before the change
    // Finger 1 is fed first, so its handler has changed the scene by the time finger 2 is tested
    // in the same frame.
    Input::PointerDown(1, ScreenAt(trigger));
    Input::PointerDown(2, ScreenAt(spot));
    log.clear();
    Frame();
    // Keeps only the second finger's presses and cuts off ":down@2", 7 characters, so
    // "window:down@2" becomes "window".
    std::vector<std::string> pressed;
    for (const std::string& line : log)
      if (line.ends_with(":down@2")) pressed.push_back(line.substr(0, line.size() - 7));
    EXPECT_EQ(pressed, c.hit.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.hit});
    Input::PointerUp(1, ScreenAt(trigger));
    Input::PointerUp(2, ScreenAt(spot));
    Frame();
    Destroy(*built.holder);
    scene.FreeDestroyed();
  }
}

// A frame's pointers are tested against the list the last frame drew while nothing has changed,
// and against the scene as it is once something has.
TEST_F(EventSystemTest, PointersHitWhatWasDrawnUntilSomethingMoves) {
  std::string error;
  // The picture is a tenth of the 540 x 960 screen in each direction, while pointer positions stay
  // in screen pixels. Drawing is needed so that a drawn list exists for the first hit test.
  std::unique_ptr<SoftwareRenderer> renderer = SoftwareRenderer::Create(54, 96, &error);
  ASSERT_TRUE(renderer) << error;
  SceneNode& a = Record(ImageBox(*canvasNode, "a", {-200, 0}, {100, 100}).Node()).Node();
  DrawScene(scene, *renderer);
  EXPECT_EQ(HitName({-200, 0}), "a");
  a.SetAnchoredPosition({200, 0});  // moved after the frame was drawn
  // Nothing is drawn again after the move, so the tap has to notice that the drawn list no longer
  // holds.
  Tap({200, 0});
  EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:down", "a:up", "a:click", "a:exit"}));
  EXPECT_EQ(HitName({-200, 0}), "");
}

}  // namespace
}  // namespace engine::testing
