#pragma once
// A scrolling view in Unity's shape: the content node moves inside the viewport (the scroll rect's
// own node unless another is given; give it a RectMask2D so the content is cut at its edges) when
// the pointer drags anywhere over it, and keeps moving after release while inertia lasts. Content
// that runs past the viewport's edges is pulled back (Elastic, with a rubber-band resistance while
// dragged), stopped at the edges (Clamped), or left where it is (Unrestricted).
//
// The normalized position is (0, 0) with the content's bottom-left corner at the viewport's
// bottom-left, (1, 1) at the top-right: a vertical list starts at 1, its top. Content smaller than
// the viewport stays where its pivot puts it.
//
// The content should be a child of the viewport with scale 1, as Unity expects too.
#include "engine/core/math.h"
#include "engine/gui/pointer_events.h"
#include "engine/gui/ui_event.h"
#include "engine/scene/component.h"

namespace engine {

// Unity's numbering.
enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

template <class T, class Enable>
struct FieldCodec;
template <>
struct FieldCodec<MovementType, void>;

class ScrollRect final : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  Ref<SceneNode> content;
  Ref<SceneNode> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  // Seconds the content takes to spring back inside after an elastic overshoot.
  float elasticity = 0.1f;
  bool inertia = true;
  // The share of the velocity left after one second.
  float decelerationRate = 0.135f;
  // Raised with the normalized position whenever the content moves or its size changes.
  UiEvent<Vector2> onValueChanged;

  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 value);
  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

  // Canvas units per second of the content.
  Vector2 velocity() const { return velocity_; }

  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;

 private:
  struct Bounds {
    Vector2 min, max;
    Vector2 Size() const { return max - min; }
    bool operator==(const Bounds&) const = default;
  };

  void LateUpdate() override;
  void OnDisable() override;

  SceneNode& ViewNode() const;
  Bounds ViewBounds() const;
  // The content's rect in the viewport's space, grown to the viewport's size where it is smaller.
  Bounds ContentBounds() const;
  // How far the content must move to be inside the viewport after moving by `delta`.
  Vector2 CalculateOffset(Vector2 delta) const;
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(float value, int axis);
  void SetContentAnchoredPosition(Vector2 position);

  Vector2 velocity_;
  bool dragging_ = false;
  Vector2 pointerStartLocal_;
  Vector2 contentStartPosition_;
  // What the last frame saw, to tell when the position changed.
  Vector2 prevPosition_;
  Bounds prevContentBounds_, prevViewBounds_;
};

}  // namespace engine
