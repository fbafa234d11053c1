#pragma once
// Automatic layout, in Unity's shape. A layout group places the active children of its node in a
// row, a column or a grid inside its rect less the padding; a content size fitter sizes its own
// node to what its content wants. Both lay out again in every LateUpdate, so a list filled during
// a frame is in place when it is drawn; code that measures the layout before then calls
// LayoutRebuilder::ForceRebuildLayoutImmediate first.
//
// Children are placed from the top-left corner of the rect (the group gives them top-left anchors)
// and aligned by childAlignment when they need less room than there is. What a node wants, its
// preferred size, is the largest of what its layout group, text and image ask for: a group the
// room of its laid-out children, a text its preferredWidth and preferredHeight, an image its
// sprite's size. A node with none of them wants nothing.
#include <vector>

#include "engine/core/math.h"
#include "engine/gui/text.h"
#include "engine/scene/component.h"

namespace engine {

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
  bool operator==(const RectOffset&) const = default;
};

// Template values: [left, right, top, bottom].
template <class T, class Enable>
struct FieldCodec;
template <>
struct FieldCodec<RectOffset, void>;

class LayoutGroup : public Component {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // The room the children ask for, padding included.
  virtual Vector2 PreferredSize() const = 0;
  // Places the children now.
  virtual void SetLayout() = 0;

 protected:
  LayoutGroup() = default;

  // The active children, in sibling order.
  std::vector<SceneNode*> LayoutChildren() const;
  // Where the children begin on an axis (0 = x from the left, 1 = y from the top) when they need
  // `required` units between the paddings.
  float StartOffset(int axis, float required) const;
  // Puts the child `position` units from the rect's left (axis 0) or top (axis 1) edge, sized
  // `size` when the group controls that size (a negative size leaves it alone).
  static void SetChildAlongAxis(SceneNode& child, int axis, float position, float size);
  float Padding(int axis) const { return axis == 0 ? padding.horizontal() : padding.vertical(); }

 private:
  void LateUpdate() override { SetLayout(); }
};

// A row (HorizontalLayoutGroup) or a column (VerticalLayoutGroup). A child keeps its own size
// unless the group controls it; a controlled child gets its preferred size, across the row no more
// than the row is high (or the column wide).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false;
  bool childControlHeight = false;

  Vector2 PreferredSize() const override;
  void SetLayout() override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(int axis) : axis_(axis) {}

 private:
  bool Controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
  // The child's size on an axis as the group sees it.
  float ChildSize(const SceneNode& child, int axis) const;

  int axis_;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

// Unity's numbering. Flexible fits as many columns as the width allows.
enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

template <>
struct FieldCodec<GridConstraint, void>;

// Cells of one size, filled row by row from the top-left corner.
class GridLayoutGroup final : public LayoutGroup {
 public:
  Vector2 cellSize{100, 100};
  Vector2 spacing{};
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  Vector2 PreferredSize() const override;
  void SetLayout() override;

 private:
  int ConstraintCount() const { return constraintCount < 1 ? 1 : constraintCount; }
  // Columns that fit the rect's width.
  int FittingColumns() const;
};

// Unity's numbering (1 would be MinSize, which nothing of ours asks for).
enum class FitMode { Unconstrained = 0, PreferredSize = 2 };

template <>
struct FieldCodec<FitMode, void>;

// Sizes its own node to its preferred size on the axes it fits, keeping the anchors: a list's
// content grows with its rows, so the scroll rect around it knows how far it may scroll.
class ContentSizeFitter final : public Component {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayout();

 private:
  void LateUpdate() override { SetLayout(); }
};

// The preferred size of a node, as layout groups and fitters see it.
Vector2 PreferredSize(const SceneNode& node);

class LayoutRebuilder {
 public:
  // Lays out every active fitter and group at or beneath `root` now, parents before children.
  static void ForceRebuildLayoutImmediate(SceneNode& root);
};

}  // namespace engine
