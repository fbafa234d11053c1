/*
 * Places the children of a node in rows, columns or grids and sizes nodes to their content.
 * LateUpdate decides whether anything a group reads has moved; SetLayout then adds up the room
 * needed, asks StartOffset where the block begins and writes each child through SetChildAlongAxis.
 * Measuring runs the other way: PreferredSize of a node asks its group, and a group that controls
 * sizes asks its children in turn. Writes are skipped when nothing differs, which keeps the
 * scene's stamps still once a layout has settled.
 */
#include "engine/gui/layout_group.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/gui/image.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Access by axis number lets one piece of code serve both rows and columns.
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far along the free room children sit: 0 at the left (top), 0.5 centred, 1 at the right (bottom).
float AlignmentOnAxis(TextAnchor anchor, int axis) {
  // Anchors are numbered row by row, so 5 gives 2 * 0.5 = 1 on x (right) and 1 * 0.5 = 0.5 on y
  // (middle).
  int value = static_cast<int>(anchor);
  return static_cast<float>(axis == 0 ? value % 3 : value / 3) * 0.5f;
}

}  // namespace

// --- LayoutGroup

std::vector<SceneNode*> LayoutGroup::LayoutChildren() const {
  std::vector<SceneNode*> out;
  for (auto& child : Node().Children())
    if (child->IsAlive() && child->ActiveSelf() && child->HasRect()) out.push_back(child.get());
  return out;
}

void LayoutGroup::LateUpdate() {
  // Every kind compares its own settings each time, so what it remembers is never left behind.
  bool moved = SettingsMoved();
  moved |= padding != laidOutPadding_ || childAlignment != laidOutAlignment_;
  const Scene& scene = Node().GetScene();
  if (!moved && !MeasuresChildren() && scene.TransformStamp() == laidOutTransforms_ &&
      scene.ActivityStamp() == laidOutActivity_)
    return;
  // A forced rebuild calls SetLayout directly and does not update the values remembered below, so
  // this may run once more afterwards; with the same inputs it finds nothing to write.
  SetLayout();
  laidOutPadding_ = padding;
  laidOutAlignment_ = childAlignment;
  // Taken after the layout, so the group's own writes do not call for another one.
  laidOutTransforms_ = scene.TransformStamp();
  laidOutActivity_ = scene.ActivityStamp();
}

float LayoutGroup::StartOffset(int axis, float required) const {
  float available = At(Node().RectSize(), axis);
  // With a width of 300, paddings of 10 and 200 required, the surplus is 80, so centred children
  // start at 10 + 40 = 50. A negative surplus is kept: children too big for the rect spill over on
  // both sides when centred, and past the right or bottom when aligned left or top.
  float surplus = available - (required + Padding(axis));
  return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(childAlignment, axis);
}

void LayoutGroup::SetChildAlongAxis(SceneNode& child, int axis, float position, float size) {
  // Only touch what changes: every change invalidates the scene's cached world matrices.
  const Vector2 topLeft{0, 1};
  // With both anchors on one point, sizeDelta is the size itself and anchoredPosition runs from
  // the corner to the pivot. The sums below depend on both.
  if (child.AnchorMin() != topLeft || child.AnchorMax() != topLeft) child.SetAnchors(topLeft, topLeft);
  Vector2 sizeDelta = child.SizeDelta();
  if (size >= 0 && At(sizeDelta, axis) != size) {
    At(sizeDelta, axis) = size;
    child.SetSizeDelta(sizeDelta);
  }
  float extent = At(child.SizeDelta(), axis);
  Vector2 anchored = child.AnchoredPosition();
  // Positions count down from the top but y grows upwards, hence the minus signs. A child 40 high,
  // 20 from the top, with its pivot at 0.5 gets -20 - 20 = -40.
  float want = axis == 0 ? position + extent * child.Pivot().x : -position - extent * (1 - child.Pivot().y);
  if (At(anchored, axis) != want) {
    At(anchored, axis) = want;
    child.SetAnchoredPosition(anchored);
  }
}

// --- rows and columns

float HorizontalOrVerticalLayoutGroup::ChildSize(const SceneNode& child, int axis) const {
  // The engine:: is needed because the member PreferredSize hides the free function.
  return Controls(axis) ? At(engine::PreferredSize(child), axis) : At(child.SizeDelta(), axis);
}

bool HorizontalOrVerticalLayoutGroup::SettingsMoved() {
  Settings now{spacing, childControlWidth, childControlHeight};
  // The new settings are stored while the old ones are compared, so a change is reported once and
  // a second call returns false.
  return !(std::exchange(laidOut_, now) == now);
}

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
  std::vector<SceneNode*> children = LayoutChildren();
  int cross = 1 - axis_;
  float along = 0, across = 0;
  for (SceneNode* child : children) {
    along += ChildSize(*child, axis_);
    across = std::max(across, ChildSize(*child, cross));
  }
  // The size is unsigned, so without the check an empty group would wrap to a huge count of gaps.
  // Widths of 50 and 70 with a spacing of 10 come to 130 before padding.
  if (!children.empty()) along += spacing * static_cast<float>(children.size() - 1);
  Vector2 out;
  At(out, axis_) = along + Padding(axis_);
  At(out, cross) = across + Padding(cross);
  return out;
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
  std::vector<SceneNode*> children = LayoutChildren();
  if (children.empty()) return;
  int cross = 1 - axis_;

  std::vector<float> sizes;
  sizes.reserve(children.size());
  float required = spacing * static_cast<float>(children.size() - 1);
  for (SceneNode* child : children) {
    sizes.push_back(ChildSize(*child, axis_));
    required += sizes.back();
  }
  float position = StartOffset(axis_, required);
  for (size_t i = 0; i < children.size(); ++i) {
    // The -1 leaves an uncontrolled child's size alone; its own size still moves the next child
    // along.
    SetChildAlongAxis(*children[i], axis_, position, Controls(axis_) ? sizes[i] : -1);
    position += sizes[i] + spacing;
  }

  float inner = At(Node().RectSize(), cross) - Padding(cross);
  for (SceneNode* child : children) {
    float size = ChildSize(*child, cross);
    // A child that wants 120 across a room of 80 gets 80, and one that wants 50 keeps 50. Paddings
    // wider than the rect make the room negative, which gives 0.
    if (Controls(cross)) size = std::clamp(inner, 0.0f, size);
    // Across the row each child is aligned by itself, from its own size, not as part of a block.
    SetChildAlongAxis(*child, cross, StartOffset(cross, size), Controls(cross) ? size : -1);
  }
}

// --- grid

bool GridLayoutGroup::SettingsMoved() {
  Settings now{cellSize, spacing, constraint, constraintCount};
  return !(std::exchange(laidOut_, now) == now);
}

int GridLayoutGroup::FittingColumns() const {
  float width = Node().RectSize().x - padding.horizontal();
  // n columns need n cells and n - 1 gaps, so adding one gap to the width makes it a plain
  // division: (320 + 10) / (100 + 10) = 3. The small addition keeps an exact fit from losing a
  // column to rounding, and the minimum of 1 keeps callers from dividing by zero.
  return std::max(1, static_cast<int>(std::floor((width + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
}

Vector2 GridLayoutGroup::PreferredSize() const {
  int count = static_cast<int>(LayoutChildren().size());
  int columns = 0, rows = 0;
  switch (constraint) {
    case GridConstraint::FixedColumnCount:
      columns = ConstraintCount();
      // Adding columns - 1 rounds the division up: 7 children in 3 columns need 9 / 3 = 3 rows.
      rows = (count + columns - 1) / columns;
      break;
    case GridConstraint::FixedRowCount:
      rows = ConstraintCount();
      columns = (count + rows - 1) / rows;
      break;
    case GridConstraint::Flexible:
      // Unity's choice for a grid that may take any width: as square as the cells allow.
      columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
      // The rows follow the present width, as SetLayout does, so the height asked for matches the
      // rows really placed, whatever the square column count above.
      rows = (count + FittingColumns() - 1) / FittingColumns();
      break;
  }
  return {padding.horizontal() + (cellSize.x + spacing.x) * static_cast<float>(columns) - spacing.x,
          padding.vertical() + (cellSize.y + spacing.y) * static_cast<float>(rows) - spacing.y};
}

void GridLayoutGroup::SetLayout() {
  std::vector<SceneNode*> children = LayoutChildren();
  if (children.empty()) return;
  int count = static_cast<int>(children.size());
  int columns = 1;
  switch (constraint) {
    case GridConstraint::FixedColumnCount:
      columns = ConstraintCount();
      break;
    case GridConstraint::FixedRowCount:
      columns = (count + ConstraintCount() - 1) / ConstraintCount();
      break;
    case GridConstraint::Flexible:
      columns = FittingColumns();
      break;
  }
  // Alignment uses only the columns that hold children: 2 children in a grid of 5 columns are
  // centred as a block 2 wide.
  int usedColumns = std::clamp(columns, 1, count);
  int usedRows = (count + columns - 1) / columns;
  Vector2 required{static_cast<float>(usedColumns) * cellSize.x + static_cast<float>(usedColumns - 1) * spacing.x,
                   static_cast<float>(usedRows) * cellSize.y + static_cast<float>(usedRows - 1) * spacing.y};
  Vector2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
  for (int i = 0; i < count; ++i) {
    // Child 4 of a grid with 3 columns lands in column 1, row 1, both counted from 0.
    float column = static_cast<float>(i % columns), row = static_cast<float>(i / columns);
    SceneNode& child = *children[static_cast<size_t>(i)];
    SetChildAlongAxis(child, 0, start.x + (cellSize.x + spacing.x) * column, cellSize.x);
    SetChildAlongAxis(child, 1, start.y + (cellSize.y + spacing.y) * row, cellSize.y);
  }
}

// --- fitter

void ContentSizeFitter::SetLayout() {
  if (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained) return;
  SceneNode& node = Node();
  Vector2 size = node.RectSize();
  Vector2 wanted = PreferredSize(node);
  if (horizontalFit == FitMode::PreferredSize) size.x = wanted.x;
  if (verticalFit == FitMode::PreferredSize) size.y = wanted.y;
  // Setting an unchanged size every frame could advance the transform stamp and set every group
  // laying out again.
  if (size != node.RectSize()) node.SetSize(size);
}

// --- measuring and rebuilding

Vector2 PreferredSize(const SceneNode& node) {
  Vector2 out;
  // Each axis grows separately, so a text of 80 by 20 and a sprite of 50 by 50 on one node ask for
  // 80 by 50.
  auto grow = [&out](Vector2 v) { out = {std::max(out.x, v.x), std::max(out.y, v.y)}; };
  for (auto& c : node.Components()) {
    if (!c->IsAlive() || !c->Enabled()) continue;
    if (auto* group = dynamic_cast<const LayoutGroup*>(c.get())) {
      grow(group->PreferredSize());
    } else if (auto* text = dynamic_cast<const Text*>(c.get())) {
      grow({text->preferredWidth(), text->preferredHeight()});
    } else if (auto* image = dynamic_cast<const Image*>(c.get()); image && image->sprite()) {
      grow(image->sprite()->Size());
    }
  }
  return out;
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(SceneNode& root) {
  if (!root.IsAlive() || !root.ActiveSelf()) return;
  // Fitters go first because the node's group aligns its children inside the size they set. The
  // children follow last, since that group may have just resized them.
  for (auto* fitter : root.GetComponents<ContentSizeFitter>())
    if (fitter->Enabled()) fitter->SetLayout();
  for (auto* group : root.GetComponents<LayoutGroup>())
    if (group->Enabled()) group->SetLayout();
  for (auto& child : root.Children()) ForceRebuildLayoutImmediate(*child);
}

}  // namespace engine
