#pragma once
// Automatic layout, in Unity's shape. A layout group places the active children of its node in a
// row, a column or a grid inside its rect less the padding; a content size fitter sizes its own
// node to what its content wants. Both lay out in LateUpdate, so a list filled during a frame is in
// place when it is drawn; code that measures the layout before then calls
// LayoutRebuilder::ForceRebuildLayoutImmediate first.
//
// A group lays out again only when something it reads may have moved since its last layout: its
// own settings, any rect of the scene (the scene's transform stamp: children's sizes, positions,
// anchors and pivots, its own size), or which children there are, in what order and which are
// active (the activity stamp). A row or column that controls its children's sizes measures their
// texts and sprites, whose style fields no stamp covers, so it lays out every frame.
//
// Children are placed from the top-left corner of the rect (the group gives them top-left anchors)
// and aligned by childAlignment when they need less room than there is. What a node wants, its
// preferred size, is the largest of what its layout group, text and image ask for: a group the
// room of its laid-out children, a text its preferredWidth and preferredHeight, an image its
// sprite's size. A node with none of them wants nothing.
#include <cstdint>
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

  // True when a kind's own settings differ from those of the last layout; remembers them.
  virtual bool SettingsMoved() = 0;
  // True when the layout reads what children want (their texts and sprites).
  virtual bool MeasuresChildren() const { return false; }

 private:
  void LateUpdate() override;

  // What the last layout of LateUpdate read (0: none yet, the scene's stamps start at 1).
  RectOffset laidOutPadding_;
  TextAnchor laidOutAlignment_ = TextAnchor::UpperLeft;
  uint64_t laidOutTransforms_ = 0;
  uint64_t laidOutActivity_ = 0;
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
  struct Settings {
    float spacing;
    bool childControlWidth, childControlHeight;
    bool operator==(const Settings&) const = default;
  };

  bool SettingsMoved() override;
  bool MeasuresChildren() const override { return childControlWidth || childControlHeight; }
  bool Controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
  // The child's size on an axis as the group sees it.
  float ChildSize(const SceneNode& child, int axis) const;

  int axis_;
  Settings laidOut_{};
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
  struct Settings {
    Vector2 cellSize, spacing;
    GridConstraint constraint;
    int constraintCount;
    bool operator==(const Settings&) const = default;
  };

  bool SettingsMoved() override;
  int ConstraintCount() const { return constraintCount < 1 ? 1 : constraintCount; }
  // Columns that fit the rect's width.
  int FittingColumns() const;

  Settings laidOut_{};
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
