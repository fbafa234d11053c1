// Layout groups and fitters: where children end up, measured from the top-left corner of the rect.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/layout_group.h"
#include "engine/gui/text.h"
#include "gui_fixture.h"

namespace engine::testing {
namespace {

// A child's rect in its parent, from the parent's top-left corner (y down).
struct Placement {
  float x = 0, y = 0, width = 0, height = 0;
  // Compares the floats exactly, with no tolerance. The expected values in the tables are whole
  // numbers, so a new case should be chosen to come out even as well.
  bool operator==(const Placement&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints the numbers when a comparison
// fails.
void PrintTo(const Placement& p, std::ostream* os) {
  *os << "(" << p.x << ", " << p.y << ", " << p.width << " x " << p.height << ")";
}

// Turns y-up local coordinates into y-down distances from the parent's top-left corner; the child
// must have a parent. In a 400 x 300 parent with a centre pivot, a 50 x 40 child centred at (-165,
// 125) has its lower-left corner at (-190, 105). That gives x = -190 + 200 = 10 and y = 150 - (105
// + 40) = 5.
Placement PlacementOf(const SceneNode& child) {
  Rect parent = child.Parent()->LocalRect();
  Rect own = child.LocalRect();
  Vector2 min = child.LocalPosition().xy() + Vector2{own.x, own.y};
  return {min.x - parent.x, parent.yMax() - (min.y + own.height), own.width, own.height};
}

struct ChildSpec {
  // The size before the layout runs. A group that does not control sizes keeps it; a controlling
  // group or a grid replaces it.
  Vector2 size;
  Vector2 sprite{};  // a sprite of this size when not zero: what the child wants
  // An inactive child takes neither room nor spacing and has no entry in the expected list.
  bool active = true;
};

struct LayoutCase {
  const char* name;
  // Adds and configures the group under test. A function is stored because the cases use different
  // component types.
  std::function<void(SceneNode& parent)> addGroup;
  std::vector<ChildSpec> children;
  std::vector<Placement> expected;  // of the active children, in order
  // Makes GoogleTest show the case's name in its output instead of the bytes of the struct.
  friend void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }
};

// Serves horizontal and vertical groups alike, as both have the same fields. The padding is given
// as left, right, top, bottom: {10, 20, 5, 0} puts the first child of an upper-left row at (10,
// 5).
template <class Group>
std::function<void(SceneNode&)> Row(RectOffset padding, float spacing, TextAnchor alignment, bool control = false) {
  // Captures by copy, because the function runs inside the test, long after the arguments given
  // when the case was built are gone.
  return [=](SceneNode& parent) {
    auto& g = parent.AddComponent<Group>();
    g.padding = padding;
    g.spacing = spacing;
    g.childAlignment = alignment;
    g.childControlWidth = g.childControlHeight = control;
  };
}

// The spacing is fixed at 10 both ways, so two columns of 100 take 210 units. The flexible case
// passes a count of 0 and lets the width decide.
std::function<void(SceneNode&)> Grid(GridConstraint constraint, int count, TextAnchor alignment, Vector2 cell) {
  return [=](SceneNode& parent) {
    auto& g = parent.AddComponent<GridLayoutGroup>();
    g.cellSize = cell;
    g.spacing = {10, 10};
    g.constraint = constraint;
    g.constraintCount = count;
    g.childAlignment = alignment;
  };
}

class LayoutGroupTest : public GuiFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutGroupTest, PlacesTheActiveChildren) {
  const LayoutCase& c = GetParam();
  // Every expected placement is worked out from this 400 x 300 rect. The children start off centre
  // at (33, -17), so one that the group fails to place does not pass by accident.
  SceneNode& parent = Box(*canvasNode, "parent", {}, {400, 300});
  c.addGroup(parent);
  std::vector<SceneNode*> active;
  for (size_t i = 0; i < c.children.size(); ++i) {
    const ChildSpec& desc = c.children[i];
    // Centre anchors and a centre pivot, as a template would leave them.
    SceneNode& child = Box(parent, "child" + std::to_string(i), {33, -17}, desc.size);
    // A zero size means no sprite, and such a child wants nothing: a group that controls sizes
    // shrinks it to 0 x 0.
    if (desc.sprite != Vector2{}) {
      auto bitmap = std::make_shared<Bitmap>(static_cast<int>(desc.sprite.x), static_cast<int>(desc.sprite.y));
      child.AddComponent<Image>().SetSprite(Sprite::FromBitmap(bitmap));
    }
    child.SetActive(desc.active);
    // Just the active children are kept, so that index i here matches index i of the expected
    // list.
    if (desc.active) active.push_back(&child);
  }

  // Lays out at once, so the test needs no frame.
  LayoutRebuilder::ForceRebuildLayoutImmediate(parent);

  // Stops here on a mismatch, since the loop below indexes the expected list by the same i.
  ASSERT_EQ(active.size(), c.expected.size());
  for (size_t i = 0; i < active.size(); ++i) EXPECT_EQ(PlacementOf(*active[i]), c.expected[i]) << "child " << i;
}

// The expected numbers follow from the parent's size. The centred row is 100 + 20 + 60 = 180 wide
// and starts at (400 - 180) / 2 = 110. The controlled row wants a height of 500 but gets 300 - 20
// - 20 = 260. The flexible grid fits three columns, 3 * 120 + 2 * 10 = 380, where a fourth would
// need 510. In the lower-left grid, two rows take 110 units and so start at 190.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutGroupTest,
    ::testing::Values(
        LayoutCase{"RowFromTheTopLeftWithPadding",
                   Row<HorizontalLayoutGroup>({10, 20, 5, 0}, 10, TextAnchor::UpperLeft),
                   {{{50, 40}}, {{30, 20}}},
                   {{10, 5, 50, 40}, {70, 5, 30, 20}}},
        LayoutCase{"RowCentredBothWays",
                   Row<HorizontalLayoutGroup>({}, 20, TextAnchor::MiddleCenter),
                   {{{100, 50}}, {{60, 30}}},
                   {{110, 125, 100, 50}, {230, 135, 60, 30}}},
        LayoutCase{"ColumnInTheLowerRightSkipsInactiveChildren",
                   Row<VerticalLayoutGroup>({0, 10, 0, 10}, 5, TextAnchor::LowerRight),
                   {{{100, 50}}, {{70, 70}, {}, false}, {{60, 30}}},
                   {{290, 205, 100, 50}, {330, 260, 60, 30}}},
        LayoutCase{"ColumnControllingSizesGivesWhatChildrenWant",
                   Row<VerticalLayoutGroup>({}, 10, TextAnchor::UpperLeft, true),
                   {{{10, 10}, {80, 20}}, {{10, 10}, {120, 40}}, {{10, 10}}},
                   {{0, 0, 80, 20}, {0, 30, 120, 40}, {0, 80, 0, 0}}},
        LayoutCase{"ControlledRowNeverTallerThanItsRect",
                   Row<HorizontalLayoutGroup>({0, 0, 20, 20}, 0, TextAnchor::UpperLeft, true),
                   {{{10, 10}, {50, 500}}},
                   {{0, 20, 50, 260}}},
        LayoutCase{"GridOfTwoColumnsCentred",
                   Grid(GridConstraint::FixedColumnCount, 2, TextAnchor::UpperCenter, {100, 50}),
                   {{{1, 1}}, {{1, 1}}, {{1, 1}}},
                   {{95, 0, 100, 50}, {205, 0, 100, 50}, {95, 60, 100, 50}}},
        LayoutCase{"FlexibleGridFitsAsManyColumnsAsTheWidthAllows",
                   Grid(GridConstraint::Flexible, 0, TextAnchor::UpperLeft, {120, 50}),
                   {{{1, 1}}, {{1, 1}}, {{1, 1}}, {{1, 1}}},
                   {{0, 0, 120, 50}, {130, 0, 120, 50}, {260, 0, 120, 50}, {0, 60, 120, 50}}},
        LayoutCase{"GridOfTwoRowsFillsRowByRow",
                   Grid(GridConstraint::FixedRowCount, 2, TextAnchor::LowerLeft, {100, 50}),
                   {{{1, 1}}, {{1, 1}}, {{1, 1}}},
                   {{0, 190, 100, 50}, {110, 190, 100, 50}, {0, 250, 100, 50}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// A group lays out again only when something it reads may have changed. Each case changes one
// such thing after the layout has settled; the next LateUpdate must leave every child where a
// full rebuild puts it.
struct Laid {
  SceneNode* frame = nullptr;  // the group's parent: the row stretches over it
  SceneNode* group = nullptr;
  std::vector<SceneNode*> children;
  // Stays null for the other kinds of group, so just the cases built on a controlled column may
  // use it; the same holds for the picture.
  Text* label = nullptr;  // in the controlled column, what the first child wants
  Image* picture = nullptr;  // in the controlled column, what the second child wants
};

// The scoped enum keeps Row and Grid apart from the functions of the same names above.
enum class GroupKind { Row, Grid, ControlledColumn };

// A 30 x 30 rect node, for the cases that add one.
SceneNode& SquareIn(SceneNode& parent, std::string name) {
  SceneNode& n = parent.CreateChild(std::move(name));
  n.EnableRect();
  n.SetSizeDelta({30, 30});
  return n;
}

struct StaleCase {
  const char* name;
  GroupKind kind;
  // Makes the one change under test. It also gets the scene, because some changes destroy a node
  // or need a LateUpdate halfway through.
  std::function<void(Laid&, Scene&)> change;
  friend void PrintTo(const StaleCase& c, std::ostream* out) { *out << c.name; }
};

class LayoutKeptTest : public GuiFixture, public ::testing::WithParamInterface<StaleCase> {
 protected:
  Laid Build(GroupKind kind) {
    Laid laid;
    laid.frame = &Box(*canvasNode, "frame", {}, {500, 300});
    laid.group = &Box(*laid.frame, "group", {}, {});
    // The size delta is zero, so the group follows the frame. Resizing the frame thus changes the
    // group's rect without a call on the group itself.
    laid.group->SetAnchors({0, 0}, {1, 1});  // as big as the frame
    switch (kind) {
      case GroupKind::Row: {
        auto& row = laid.group->AddComponent<HorizontalLayoutGroup>();
        row.padding = {10, 10, 10, 10};
        row.spacing = 10;
        row.childAlignment = TextAnchor::MiddleCenter;
        break;
      }
      case GroupKind::Grid: {
        auto& grid = laid.group->AddComponent<GridLayoutGroup>();
        grid.cellSize = {100, 50};
        grid.constraint = GridConstraint::FixedColumnCount;
        grid.constraintCount = 2;
        break;
      }
      case GroupKind::ControlledColumn: {
        auto& column = laid.group->AddComponent<VerticalLayoutGroup>();
        // The group now takes each child's size from its content, which makes the label's text and
        // the picture's sprite inputs of the layout.
        column.childControlWidth = column.childControlHeight = true;
        break;
      }
    }
    // The children are 40, 60 and 80 wide. Unequal widths matter: with equal ones, moving the last
    // child to the front would give the same list of placements and show nothing.
    for (int i = 0; i < 3; ++i)
      laid.children.push_back(&Box(*laid.group, "child" + std::to_string(i), {7, 7}, {40 + 20.0f * static_cast<float>(i), 30}));
    if (kind == GroupKind::ControlledColumn) {
      laid.label = &laid.children[0]->AddComponent<Text>();
      laid.label->fontSize = 30;
      // One line whatever its width, so one layout places it where the next would.
      laid.label->horizontalOverflow = HorizontalWrapMode::Overflow;
      laid.label->SetText("Plum");
      // The third child gets no content, so in the controlled column it wants no size.
      laid.picture = &laid.children[1]->AddComponent<Image>();
      laid.picture->SetSprite(Sprite::FromBitmap(std::make_shared<Bitmap>(60, 20)));
    }
    return laid;
  }

  // Where the group's live, active children are now, in order.
  static std::vector<Placement> Placements(const SceneNode& group) {
    std::vector<Placement> out;
    // A destroyed child may still be listed under its parent, and an inactive one is not laid out,
    // so both are left out. A comparison of two results then also notices a change in the number
    // of children.
    for (auto& child : group.Children())
      if (child->IsAlive() && child->ActiveSelf()) out.push_back(PlacementOf(*child));
    return out;
  }
};

// Needs no expected numbers: a forced full rebuild is the reference. Three snapshots are taken,
// after the change, after the next LateUpdate and after the rebuild, and the last two must agree.
TEST_P(LayoutKeptTest, TheNextLateUpdateFollowsTheChange) {
  const StaleCase& c = GetParam();
  Laid laid = Build(c.kind);
  // Work left over from building must be finished first. Otherwise the LateUpdate under test could
  // lay out for that reason and hide a change that went unnoticed.
  for (int frame = 0; frame < 3; ++frame) {  // laid out, and settled
    scene.RunUpdate();
    scene.RunLateUpdate();
  }

  c.change(laid, scene);
  // Taken after the change, because some changes, such as moving a child, alter the placements by
  // themselves.
  std::vector<Placement> stale = Placements(*laid.group);
  scene.RunLateUpdate();
  // Must be read before the forced rebuild, which would put right whatever the LateUpdate had
  // missed.
  std::vector<Placement> after = Placements(*laid.group);
  LayoutRebuilder::ForceRebuildLayoutImmediate(*laid.group);
  std::vector<Placement> rebuilt = Placements(*laid.group);

  // Guards against an empty test: if the change needed no new layout, a group that ignored it
  // would pass as well.
  ASSERT_NE(stale, rebuilt) << "the change leaves the layout as it was, so it shows nothing";
  EXPECT_EQ(after, rebuilt);
}

// In the row, the children and gaps take 40 + 60 + 80 + 2 * 10 = 200 of the 480 units inside the
// padding, so the first child starts at 10 + 140 = 150. Widening it to 90 moves the start to 125,
// and a left padding of 60 moves it to 175. A new case must shift some placement in this way, or
// the check for a stale layout fails.
INSTANTIATE_TEST_SUITE_P(
    Changes, LayoutKeptTest,
    ::testing::Values(
        StaleCase{"ChildResized", GroupKind::Row, [](Laid& l, Scene&) { l.children[0]->SetSizeDelta({90, 30}); }},
        StaleCase{"ChildMovedAway", GroupKind::Row,
                  [](Laid& l, Scene&) { l.children[1]->SetAnchoredPosition({300, 300}); }},
        StaleCase{"ChildPivotMoved", GroupKind::Row, [](Laid& l, Scene&) { l.children[2]->SetPivot({0, 0}); }},
        StaleCase{"ChildDeactivated", GroupKind::Row, [](Laid& l, Scene&) { l.children[0]->SetActive(false); }},
        StaleCase{"ChildActivatedAgain", GroupKind::Row,
                  [](Laid& l, Scene& scene) {
                    l.children[0]->SetActive(false);
                    // Lets the row close up around the two remaining children. Without this pass
                    // the two switches would cancel out and leave nothing to lay out again.
                    scene.RunLateUpdate();
                    l.children[0]->SetActive(true);
                  }},
        StaleCase{"ChildAdded", GroupKind::Row,
                  [](Laid& l, Scene&) { SquareIn(*l.group, "new"); }},
        StaleCase{"ChildDestroyed", GroupKind::Row, [](Laid& l, Scene& scene) { scene.Destroy(*l.children[0]); }},
        StaleCase{"ChildrenReordered", GroupKind::Row, [](Laid& l, Scene&) { l.children[2]->SetAsFirstSibling(); }},
        StaleCase{"ChildMovedIn", GroupKind::Row,
                  [](Laid& l, Scene&) { SquareIn(*l.frame, "outside").SetParent(l.group); }},
        StaleCase{"GroupRectResized", GroupKind::Row, [](Laid& l, Scene&) { l.frame->SetSizeDelta({700, 300}); }},
        StaleCase{"SpacingChanged", GroupKind::Row,
                  [](Laid& l, Scene&) { l.group->GetComponent<HorizontalLayoutGroup>()->spacing = 30; }},
        StaleCase{"PaddingChanged", GroupKind::Row,
                  [](Laid& l, Scene&) { l.group->GetComponent<HorizontalLayoutGroup>()->padding.left = 60; }},
        StaleCase{"AlignmentChanged", GroupKind::Row,
                  [](Laid& l, Scene&) {
                    // Moves the row from the middle of the group to its top-left padding corner,
                    // so both x and y change.
                    l.group->GetComponent<HorizontalLayoutGroup>()->childAlignment = TextAnchor::UpperLeft;
                  }},
        StaleCase{"ChangedWhileTheGroupWasOff", GroupKind::Row,
                  [](Laid& l, Scene& scene) {
                    auto* row = l.group->GetComponent<HorizontalLayoutGroup>();
                    row->SetEnabled(false);
                    l.children[0]->SetSizeDelta({90, 30});
                    // This pass goes by while the group is off, so the new width is not laid out
                    // here. Switching the group on again must pick it up, although nothing changes
                    // after that.
                    scene.RunLateUpdate();
                    row->SetEnabled(true);
                  }},
        StaleCase{"GridCellResized", GroupKind::Grid,
                  [](Laid& l, Scene&) { l.group->GetComponent<GridLayoutGroup>()->cellSize = {120, 40}; }},
        StaleCase{"GridColumnsChanged", GroupKind::Grid,
                  [](Laid& l, Scene&) { l.group->GetComponent<GridLayoutGroup>()->constraintCount = 3; }},
        StaleCase{"GridChildDeactivated", GroupKind::Grid,
                  [](Laid& l, Scene&) { l.children[0]->SetActive(false); }},
        StaleCase{"MeasuredTextChanged", GroupKind::ControlledColumn,
                  [](Laid& l, Scene&) { l.label->SetText("Plum, pear and a watermelon"); }},
        StaleCase{"MeasuredTextRestyled", GroupKind::ControlledColumn, [](Laid& l, Scene&) { l.label->fontSize = 60; }},
        StaleCase{"MeasuredSpriteReplaced", GroupKind::ControlledColumn,
                  [](Laid& l, Scene&) { l.picture->SetSprite(Sprite::FromBitmap(std::make_shared<Bitmap>(90, 45))); }}),
    [](const ::testing::TestParamInfo<StaleCase>& info) { return std::string(info.param.name); });

class ContentSizeFitterTest : public GuiFixture {};

// A list's content grows with its rows, and its labels are as wide as their texts.
TEST_F(ContentSizeFitterTest, ContentTakesThePreferredSizeOfItsRows) {
  // Starts at a height of 10, far below what the rows need, so the right result can come from
  // nothing but the fitter.
  SceneNode& content = Box(*canvasNode, "content", {}, {300, 10});
  auto& column = content.AddComponent<VerticalLayoutGroup>();
  column.padding = {0, 0, 5, 5};
  column.spacing = 10;
  auto& fitter = content.AddComponent<ContentSizeFitter>();
  // Just the height is fitted; the width must stay at 300.
  fitter.verticalFit = FitMode::PreferredSize;
  for (int i = 0; i < 3; ++i) Box(content, "row" + std::to_string(i), {}, {300, 50});

  Text& label = Box(*canvasNode, "label", {}, {10, 40}).AddComponent<Text>();
  label.fontSize = 30;
  label.SetText("Watermelon");
  // Fits the other axis, on a node without a layout group: here the preferred size comes from the
  // text.
  label.Node().AddComponent<ContentSizeFitter>().horizontalFit = FitMode::PreferredSize;

  // The frame lays everything out by itself.
  scene.RunUpdate();
  scene.RunLateUpdate();

  // The height is the top padding, three rows, two gaps and the bottom padding: 5 + 150 + 20 + 5 =
  // 180.
  EXPECT_EQ(content.RectSize(), (Vector2{300, 5 + 3 * 50 + 2 * 10 + 5}));
  // The width depends on the font, so it is compared with the label's own measure and not with a
  // literal.
  EXPECT_FLOAT_EQ(label.Node().RectSize().x, label.preferredWidth());
  // Rules out a measure of nearly nothing, with which the line above could pass without showing a
  // real fit.
  EXPECT_GT(label.preferredWidth(), 100);
  EXPECT_EQ(label.Node().RectSize().y, 40);  // the height is not fitted
  // The rows hang from the top: the first row's top edge is 5 below the content's top edge.
  EXPECT_EQ(PlacementOf(*content.Child(0)), (Placement{0, 5, 300, 50}));
}

}  // namespace
}  // namespace engine::testing
