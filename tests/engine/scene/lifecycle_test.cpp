/*
 * Checks how a scene drives its components and places its nodes. In the lifecycle tests,
 * components write each hook they receive into one shared journal; a test changes the scene, runs
 * a frame through the fixture, then takes the journal and compares it with the expected order.
 * Taking empties the journal, so an expectation covers just the hooks since the last take. Other
 * tests count hooks or read activity directly, and the last ones build their own scenes to check
 * sibling order, lookup, transforms and anchored rectangles. Where a value may be cached, the test
 * reads it before the change as well as after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/scene.h"

namespace {

using engine::Component;
using engine::Ref;
using engine::Scene;
using engine::SceneNode;

// Records every hook it receives, tagged with its name, into a shared journal.
class Recorder : public Component {
 public:
  // One list for all recorders, so the order of hooks across different components can be compared.
  // It outlives a single test, which is why SetUp clears it.
  static std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
  }
  explicit Recorder(std::string name) : label(std::move(name)) {}
  std::string label;
  // Runs after the hook has been noted, so whatever the callback sets off lands in the journal
  // behind that hook. An empty function is skipped.
  std::function<void(Recorder&)> onUpdate;
  std::function<void(Recorder&)> onDisable;
  // Lets a test, or another component's callback, switch this component's idle state from outside.
  void Idle(bool idle) { SetUpdateIdle(idle); }

 private:
  void Note(const char* hook) { Journal().push_back(label + "." + hook); }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override {
    Note("OnDisable");
    if (onDisable) onDisable(*this);
  }
  void OnDestroy() override { Note("OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { Recorder::Journal().clear(); }
  Recorder& Add(SceneNode& node, std::string label) {
    return node.AddComponent<Recorder>(std::move(label));
  }
  // Freeing comes last, so a node destroyed by a hook keeps its memory until both passes are over.
  void Frame() {
    scene.RunUpdate();
    scene.RunLateUpdate();
    scene.FreeDestroyed();
  }
  // Hands the journal over and leaves it empty in one step. Calling it without using the result
  // throws away hooks a test does not care about.
  std::vector<std::string> Take() { return std::exchange(Recorder::Journal(), {}); }
  Scene scene;
};

// Awake and OnEnable run inside AddComponent when the node is active, while Start waits for the
// first frame. Switching the node off and on repeats neither Awake nor Start, and the frame run
// while it is off adds nothing. Destroy runs its two hooks at once, without waiting for a frame.
TEST_F(LifecycleTest, HooksRunInUnityOrder) {
  SceneNode& node = scene.CreateNode("n");
  Add(node, "a");
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  Frame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
  Frame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
  node.SetActive(false);
  Frame();
  node.SetActive(true);
  Frame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnDisable", "a.OnEnable", "a.Update", "a.LateUpdate"}));
  scene.Destroy(node);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
}

// Waking depends on the whole chain of parents: the child is switched on itself, yet nothing runs
// while its parent is off. Awake then needs just an active node, while OnEnable and Start also
// need the component enabled.
TEST_F(LifecycleTest, InactiveNodeDefersAwakeUntilActivated) {
  SceneNode& parent = scene.CreateNode("p");
  parent.SetActive(false);
  SceneNode& child = parent.CreateChild("c");
  Recorder& r = Add(child, "c");
  r.SetEnabled(false);
  EXPECT_TRUE(Take().empty());
  parent.SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.Awake"}));  // disabled: woken but not enabled
  Frame();
  EXPECT_TRUE(Take().empty());
  r.SetEnabled(true);
  Frame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyEmptiesRefsAtOnceAndFreesAtFrameEnd) {
  SceneNode& parent = scene.CreateNode("p");
  SceneNode& child = parent.CreateChild("c");
  Ref<SceneNode> childRef(&child);
  // Refs to the child and its component, so destroying the parent has to empty refs throughout the
  // subtree and not just those to the node it was given.
  Ref<Recorder> rec(&Add(child, "c"));
  Take();
  scene.Destroy(parent);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(rec);
  EXPECT_TRUE(rec.Expired());
  EXPECT_TRUE(scene.Roots().empty());
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable", "c.OnDestroy"}));
  // Using this reference is still valid because FreeDestroyed has not run yet; after a full frame
  // it would dangle.
  scene.Destroy(parent);  // a second destroy of the same node does nothing
  EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DestroyedDuringUpdateIsNotUpdatedThatFrame) {
  SceneNode& a = scene.CreateNode("a");
  SceneNode& b = scene.CreateNode("b");
  Ref<SceneNode> bRef(&b);
  // a was created first, so it updates before b and destroys it ahead of b's turn. The ref empties
  // with the destroy, which makes the callback do nothing in later frames.
  Add(a, "a").onUpdate = [&](Recorder&) {
    if (bRef) scene.Destroy(*bRef);
  };
  Add(b, "b");
  Frame();
  Take();
  ASSERT_EQ(scene.Roots().size(), 1u);
  Frame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, SwitchedOffDuringUpdateIsNotUpdatedThatFrame) {
  struct Case {
    const char* how;
    std::function<void(SceneNode& b, Recorder& rec)> off;
  };
  const Case cases[] = {
      {"node deactivated", [](SceneNode& b, Recorder&) { b.SetActive(false); }},
      {"component disabled", [](SceneNode&, Recorder& rec) { rec.SetEnabled(false); }},
      {"moved under an inactive node", [&](SceneNode& b, Recorder&) { b.SetParent(scene.Find("hidden")); }},
  };
  // Made after the table of cases, which works because the third case looks the node up by name
  // when it runs.
  SceneNode& hidden = scene.CreateNode("hidden");
  hidden.SetActive(false);
  for (const Case& c : cases) {
    SceneNode& a = scene.CreateNode("a");
    SceneNode& b = scene.CreateNode("b");
    Recorder& rec = Add(b, "b");
    bool done = false;
    // The callback holds references to this round's locals, so a and b must be destroyed before
    // the round ends.
    Add(a, "a").onUpdate = [&](Recorder&) {
      if (!done) c.off(b, rec);
      done = true;
    };
    Take();
    Frame();
    std::vector<std::string> seen = Take();
    // Seeing a's Update shows that the switch really happened during the pass; without it, b's
    // silence would prove little.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "a.Update"), seen.end()) << c.how;
    EXPECT_EQ(std::find(seen.begin(), seen.end(), "b.Update"), seen.end()) << c.how;
    EXPECT_EQ(std::find(seen.begin(), seen.end(), "b.LateUpdate"), seen.end()) << c.how;
    scene.Destroy(a);
    scene.Destroy(b);
    scene.FreeDestroyed();
    Take();
  }
}

// An idle Update is passed over at its turn, not left out of the pass: woken by a component
// before it, it runs in the same pass, as it did when it was called for nothing.
TEST_F(LifecycleTest, AnIdleUpdateIsPassedOverAtItsTurnUntilWoken) {
  Recorder& a = Add(scene.CreateNode("a"), "a");
  Recorder& b = Add(scene.CreateNode("b"), "b");
  Recorder& c = Add(scene.CreateNode("c"), "c");
  auto updates = [&] {
    std::vector<std::string> seen = Take();
    // The dot keeps LateUpdate out: "a.LateUpdate" does not contain ".Update", because its dot is
    // followed by "Late".
    std::erase_if(seen, [](const std::string& hook) { return hook.find(".Update") == std::string::npos; });
    return seen;
  };
  // The first frame uses up the Start hooks before idling is tried.
  Frame();
  Take();

  b.Idle(true);
  Frame();
  EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "c.Update"}));

  a.onUpdate = [&](Recorder&) { b.Idle(false); };
  Frame();
  EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "b.Update", "c.Update"})) << "woken before its turn";

  a.onUpdate = nullptr;
  b.Idle(true);
  // c's turn comes after b's has passed, so waking b here is too late for this frame and shows in
  // the next.
  c.onUpdate = [&](Recorder&) { b.Idle(false); };
  Frame();
  EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "c.Update"})) << "woken after its turn";
  Frame();
  EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "b.Update", "c.Update"}));
}

// The child's Awake and OnEnable run inside a's Update, so they follow "a.Update" in the journal.
// It gets no Start, Update or LateUpdate in that frame. In the next one its Start runs even before
// a's Update, though a is earlier in the tree.
TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
  SceneNode& a = scene.CreateNode("a");
  bool added = false;
  Add(a, "a").onUpdate = [&](Recorder& self) {
    if (!added) Add(self.Node().CreateChild("late"), "late");
    added = true;
  };
  Take();
  Frame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.Update", "late.Awake", "late.OnEnable", "a.LateUpdate"}));
  Frame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"late.Start", "a.Update", "late.Update", "a.LateUpdate", "late.LateUpdate"}));
}

// Moving under an inactive parent disables the component but leaves the node's own switch on, so
// ActiveSelf and ActiveInHierarchy differ afterwards.
TEST_F(LifecycleTest, ReparentingUnderInactiveNodeDisables) {
  SceneNode& hidden = scene.CreateNode("hidden");
  hidden.SetActive(false);
  SceneNode& n = scene.CreateNode("n");
  Add(n, "n");
  Take();
  n.SetParent(&hidden);
  EXPECT_EQ(Take(), (std::vector<std::string>{"n.OnDisable"}));
  EXPECT_FALSE(n.ActiveInHierarchy());
  EXPECT_TRUE(n.ActiveSelf());
}

// Activity is read far more often than it changes; each switch or move must show at once, deep in
// the tree and from inside the hooks that the switch itself runs.
TEST_F(LifecycleTest, ActiveInHierarchyFollowsEverySwitchAndMoveAtOnce) {
  SceneNode& root = scene.CreateNode("root");
  SceneNode& a = root.CreateChild("a");
  SceneNode& b = a.CreateChild("b");
  SceneNode& c = b.CreateChild("c");
  SceneNode& hidden = scene.CreateNode("hidden");
  hidden.SetActive(false);
  Recorder& watcher = Add(c, "c");
  // Overwritten at each OnDisable, so it holds the last one. The first switch of a stores {false,
  // false}; the later move under the hidden node replaces it.
  std::vector<bool> seenInHook;
  watcher.onDisable = [&](Recorder&) { seenInHook = {a.ActiveInHierarchy(), c.ActiveInHierarchy()}; };

  // The last three members are the expected ActiveInHierarchy of a, b and c after the step. Steps
  // build on one another, so their order matters: c ends under the hidden node, which has been
  // shown by then, and stays active when root is switched off.
  struct Step {
    const char* what;
    std::function<void()> act;
    bool a, b, c;
  };
  const Step steps[] = {
      {"at first", [] {}, true, true, true},
      {"a switched off", [&] { a.SetActive(false); }, false, false, false},
      {"b switched off under a switched-off a", [&] { b.SetActive(false); }, false, false, false},
      {"a switched on, b still off", [&] { a.SetActive(true); }, true, false, false},
      {"c moved up to root", [&] { c.SetParent(&root); }, true, false, true},
      {"c moved under the hidden node", [&] { c.SetParent(&hidden); }, true, false, false},
      {"the hidden node shown", [&] { hidden.SetActive(true); }, true, false, true},
      {"b switched on", [&] { b.SetActive(true); }, true, true, true},
      {"root switched off", [&] { root.SetActive(false); }, false, false, true},
  };
  for (const Step& step : steps) {
    // Asked before the change too, so an answer kept from before would show.
    (void)a.ActiveInHierarchy(), (void)b.ActiveInHierarchy(), (void)c.ActiveInHierarchy();
    step.act();
    EXPECT_EQ(a.ActiveInHierarchy(), step.a) << step.what;
    EXPECT_EQ(b.ActiveInHierarchy(), step.b) << step.what;
    EXPECT_EQ(c.ActiveInHierarchy(), step.c) << step.what;
  }
  // c was last switched off by its move under the hidden node; its hook saw itself off, a still on.
  EXPECT_EQ(seenInHook, (std::vector<bool>{true, false}));
  watcher.onDisable = nullptr;  // the scene's teardown outlives this test's locals
}

// Components that answer only one of the frame hooks, beside one that answers none: each hears
// exactly its own every frame, however often the others were passed over, and one added or
// switched on again after the passes learnt who answers what is heard from the next frame.
class OnlyUpdate : public Component {
 public:
  int heard = 0;

 private:
  void Update() override { ++heard; }
};
class OnlyLateUpdate : public Component {
 public:
  int heard = 0;

 private:
  void LateUpdate() override { ++heard; }
};
// Overrides no hook, so the passes have a component to skip on the same node as those that answer.
class Silent : public Component {};

TEST_F(LifecycleTest, EachComponentHearsTheFrameHooksItAnswers) {
  SceneNode& node = scene.CreateNode("n");
  node.AddComponent<Silent>();
  // These references are still read after more components join the node, so adding one must not
  // move the others in memory.
  auto& update = node.AddComponent<OnlyUpdate>();
  auto& late = node.AddComponent<OnlyLateUpdate>();
  for (int i = 0; i < 3; ++i) Frame();
  auto& added = node.AddComponent<OnlyUpdate>();
  auto& switched = node.AddComponent<OnlyLateUpdate>();
  switched.SetEnabled(false);
  Frame();
  switched.SetEnabled(true);
  for (int i = 0; i < 2; ++i) Frame();

  struct Row {
    const char* who;
    int heard, expected;
  };
  // Six frames run in all: three, then one, then two. The late arrival hears the last three; the
  // component switched off for the fourth hears the last two. The counts are copied here, so the
  // table has to come after the frames.
  const Row rows[] = {
      {"update only", update.heard, 6},
      {"late update only", late.heard, 6},
      {"added after three frames", added.heard, 3},
      {"switched on again after four", switched.heard, 2},
  };
  for (const Row& row : rows) EXPECT_EQ(row.heard, row.expected) << row.who;
}

// The children start as a, b, c, become c, a, b and then c, b, a. A node's Find follows a path
// below itself and gives null on a miss, while the scene's Find accepts both a full path from the
// root and the bare name of a deep node.
TEST(SceneTreeTest, SiblingOrderFindAndPaths) {
  Scene scene;
  SceneNode& root = scene.CreateNode("Root");
  SceneNode& a = root.CreateChild("a");
  SceneNode& b = root.CreateChild("b");
  SceneNode& c = root.CreateChild("c");
  SceneNode& deep = b.CreateChild("deep");
  c.SetAsFirstSibling();
  EXPECT_EQ(root.Child(0), &c);
  EXPECT_EQ(root.Child(1), &a);
  a.SetAsLastSibling();
  EXPECT_EQ(root.Child(2), &a);
  EXPECT_EQ(root.Find("b/deep"), &deep);
  EXPECT_EQ(root.Find("b/missing"), nullptr);
  EXPECT_EQ(root.FindDescendant("deep"), &deep);
  EXPECT_EQ(scene.Find("Root/b/deep"), &deep);
  EXPECT_EQ(scene.Find("deep"), &deep);
  EXPECT_EQ(deep.Path(), "Root/b/deep");
}

TEST(SceneTransformTest, WorldPlacementComposesAndReparentKeepsWorld) {
  Scene scene;
  SceneNode& parent = scene.CreateNode("p");
  parent.SetLocalPosition({10, 0});
  parent.SetLocalScale({2, 2, 1});
  parent.SetLocalRotation(90);
  SceneNode& child = parent.CreateChild("c");
  child.SetLocalPosition({1, 0});
  // The child's (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) and moved by (10,
  // 0) to (10, 2). Tolerances absorb the rounding of the rotation.
  EXPECT_NEAR(child.Position().x, 10, 1e-4);
  EXPECT_NEAR(child.Position().y, 2, 1e-4);
  EXPECT_NEAR(child.Rotation(), 90, 1e-3);
  // Without a parent, local values are world values, so the child must take over the position,
  // scale and rotation it had inherited.
  child.SetParent(nullptr, engine::WorldPositionStays::Yes);
  EXPECT_NEAR(child.LocalPosition().x, 10, 1e-4);
  EXPECT_NEAR(child.LocalPosition().y, 2, 1e-4);
  EXPECT_NEAR(child.LocalScale().x, 2, 1e-4);
  EXPECT_NEAR(child.LocalRotation(), 90, 1e-3);
}

// Makes a node with a rectangle of the given size, at the top of the scene when no parent is
// passed.
SceneNode& RectNode(Scene& scene, std::string name, engine::Vector2 size, SceneNode* parent = nullptr) {
  SceneNode& node = scene.CreateNode(std::move(name), parent);
  node.EnableRect();
  node.SetSizeDelta(size);
  return node;
}

TEST(SceneRectTest, AnchorsPivotAndOffsetsFollowTheParentRect) {
  Scene scene;
  SceneNode& canvas = RectNode(scene, "canvas", {1080, 1920});
  SceneNode& bar = canvas.CreateChild("bar");
  bar.EnableRect();
  bar.SetAnchors({0, 1}, {1, 1});  // stretched along the top edge
  bar.SetPivot({0.5f, 1});
  bar.SetSizeDelta({-40, 200});
  bar.SetAnchoredPosition({0, -10});
  // The width is the anchored span plus the delta, 1080 - 40 = 1040; the height has no span, so it
  // is 200. The canvas is measured from its centre, so its top edge is at 960 and the bar's pivot
  // at 960 - 10 = 950.
  EXPECT_EQ(bar.RectSize(), (engine::Vector2{1040, 200}));
  EXPECT_EQ(bar.LocalPosition().xy(), (engine::Vector2{0, 950}));
  EXPECT_EQ(bar.OffsetMin(), (engine::Vector2{20, -210}));
  EXPECT_EQ(bar.OffsetMax(), (engine::Vector2{-20, -10}));
  // Moving the lower left offset keeps the upper right one at (-20, -10), so the size changes:
  // 1080 - 20 - 0 = 1060 wide and -10 + 300 = 290 high.
  bar.SetOffsetMin({0, -300});
  EXPECT_EQ(bar.RectSize(), (engine::Vector2{1060, 290}));
  EXPECT_EQ(bar.OffsetMax(), (engine::Vector2{-20, -10}));
  canvas.SetSizeDelta({540, 960});  // the layout follows a resized parent
  // Only the parent changed: 540 - 20 = 520 wide, and the pivot is at 480 - 10 = 470. The 300 wide
  // parent below gives 280 in the same way.
  EXPECT_EQ(bar.RectSize().x, 520);
  EXPECT_EQ(bar.LocalPosition().y, 470);
  SceneNode& narrow = RectNode(scene, "narrow", {300, 100});
  bar.SetParent(&narrow);  // and a new parent
  EXPECT_EQ(bar.RectSize().x, 280);
}

// A rect node's position is read far more often than its anchor point moves; each change that
// moves the anchor point shows at once.
TEST(SceneRectTest, PositionFollowsEveryChangeOfWhereTheNodeIsAnchored) {
  Scene scene;
  SceneNode& box = RectNode(scene, "box", {200, 100});
  SceneNode& other = RectNode(scene, "other", {400, 400});
  SceneNode& piece = RectNode(scene, "piece", {100, 100}, &box);
  piece.SetAnchors({1, 0.5f}, {1, 0.5f});  // the middle of the box's right edge
  piece.SetAnchoredPosition({10, 0});

  struct Step {
    const char* what;
    std::function<void()> act;
    engine::Vector2 at;
  };
  // Each position is the anchor point, measured from the parent's pivot, plus the offset (10, 0).
  // At first that is 100 + 10 = 110. With the box 300 wide and its pivot at the corner, the right
  // edge's middle is (300, 50), giving (310, 50). Once the piece is stretched, its own pivot picks
  // the point within the anchored span, so the centre gives (160, 50) and the top right (310,
  // 100).
  const Step steps[] = {
      {"at first", [] {}, {110, 0}},
      {"the box widened", [&] { box.SetSizeDelta({300, 100}); }, {160, 0}},
      {"the box's pivot at its corner", [&] { box.SetPivot({0, 0}); }, {310, 50}},
      {"stretched over the box", [&] { piece.SetAnchors({0, 0}, {1, 1}); }, {160, 50}},
      {"its own pivot at its top right", [&] { piece.SetPivot({1, 1}); }, {310, 100}},
      {"moved into another box", [&] { piece.SetParent(&other); }, {210, 200}},
  };
  for (const Step& step : steps) {
    (void)piece.LocalPosition();  // asked before the change too, so a kept answer would show
    step.act();
    EXPECT_EQ(piece.LocalPosition().xy(), step.at) << step.what;
    // The parent is asked for after the step, so the last step is checked against the new box.
    EXPECT_EQ(piece.Position().xy(), piece.Parent()->TransformPoint(step.at)) << step.what;
  }
}

}  // namespace
