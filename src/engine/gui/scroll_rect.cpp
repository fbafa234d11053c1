/*
 * Moves a content node within a view node by drag, spring and inertia. The drag handlers place the
 * content from the pointer, while LateUpdate springs or glides it when no drag is on, measures the
 * drag's velocity and reports changes. Both rely on CalculateOffset, which compares the two bounds
 * in the view's local space and gives the correction that brings the content back to an edge.
 */
#include "engine/gui/scroll_rect.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/gui/rect_utility.h"

namespace engine {
namespace {

float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// The resistance of content pulled past an edge: the further out, the less it follows the finger,
// and never more than one viewport.
float RubberDelta(float overStretching, float viewSize) {
  float sign = overStretching < 0 ? -1.0f : 1.0f;
  // With a view of 100, an overstretch of 100 gives (1 - 1 / 1.55) * 100, about 35, and the result
  // nears 100 only as the pull grows without end.
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * sign;
}

// A critically damped spring towards `target` (Unity's Mathf.SmoothDamp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  // The floor keeps omega finite when the smoothing time is zero.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * deltaTime;
  float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Do not overshoot.
  if ((target - current > 0) == (output > target)) {
    output = target;
    // The output now equals the target, so the velocity becomes zero and the spring stops there.
    velocity = deltaTime > 0 ? (output - target) / deltaTime : 0;
  }
  return output;
}

}  // namespace

SceneNode& ScrollRect::ViewNode() const { return viewport ? *viewport : Node(); }

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  Rect r = ViewNode().LocalRect();
  return {{r.x, r.y}, {r.xMax(), r.yMax()}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  if (!content) return {};
  SceneNode& view = ViewNode();
  Vector2 corners[4];
  content->WorldCorners(corners);
  Bounds b{view.InverseTransformPoint(corners[0]), view.InverseTransformPoint(corners[0])};
  for (Vector2 world : corners) {
    Vector2 p = view.InverseTransformPoint(world);
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
  }
  // Content smaller than the view counts as view-sized, placed by its pivot: a short list with its
  // pivot at the top stays at the top.
  Vector2 viewSize = ViewBounds().Size();
  for (int axis = 0; axis < 2; ++axis) {
    float size = At(b.Size(), axis);
    float excess = At(viewSize, axis) - size;
    if (excess <= 0) continue;
    // Example: in a view from 0 to 100, content from 60 to 100 with its pivot at 1 has an excess
    // of 60. The center becomes 80 - 60 * 0.5 = 50 and the bounds 0 to 100, so no offset arises
    // and the content rests at the top.
    float center = (At(b.min, axis) + At(b.max, axis)) / 2 - excess * (At(content->Pivot(), axis) - 0.5f);
    At(b.min, axis) = center - At(viewSize, axis) / 2;
    At(b.max, axis) = center + At(viewSize, axis) / 2;
  }
  return b;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Bounds view = ViewBounds();
  Bounds c = ContentBounds();
  if (horizontal) {
    // A negative minOffset means a gap at the low edge: with the view's min at 0 and the content's
    // at 20 after the move, the offset is -20. ContentBounds is at least view-sized, so a gap
    // opens on one side at most.
    float minOffset = view.min.x - (c.min.x + delta.x);
    float maxOffset = view.max.x - (c.max.x + delta.x);
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  if (vertical) {
    float minOffset = view.min.y - (c.min.y + delta.y);
    float maxOffset = view.max.y - (c.max.y + delta.y);
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

float ScrollRect::NormalizedPosition(int axis) const {
  Bounds view = ViewBounds();
  Bounds c = ContentBounds();
  float hidden = At(c.Size(), axis) - At(view.Size(), axis);
  // Nothing is hidden, so there is no range to divide by and the answer is one end or the other.
  if (hidden <= 0) return At(view.min, axis) > At(c.min, axis) ? 1.0f : 0.0f;
  return (At(view.min, axis) - At(c.min, axis)) / hidden;
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
  SetNormalizedPosition(value.x, 0);
  SetNormalizedPosition(value.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  if (!content) return;
  Bounds view = ViewBounds();
  Bounds c = ContentBounds();
  float hidden = At(c.Size(), axis) - At(view.Size(), axis);
  // Inverse of NormalizedPosition: with the view's min at 0, 100 units hidden and a value of 0.5,
  // the content's min belongs at -50.
  float wantedMin = At(view.min, axis) - value * hidden;
  Vector2 position = content->AnchoredPosition();
  float moved = At(position, axis) + wantedMin - At(c.min, axis);
  if (std::fabs(At(position, axis) - moved) > 0.01f) {
    At(position, axis) = moved;
    content->SetAnchoredPosition(position);
  }
  // Otherwise leftover inertia would carry the content away from the position just set.
  At(velocity_, axis) = 0;
}

// An axis that is switched off keeps its current coordinate. Callers must have checked that
// content is set.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  Vector2 current = content->AnchoredPosition();
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (position != current) content->SetAnchoredPosition(position);
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (!content || !IsActiveAndEnabled()) return;
  velocity_ = {};
  // OnDrag works from these two starting points rather than from the last event, so resistance and
  // clamping do not pile up over a drag.
  pointerStartLocal_ = ScreenPointToLocalPoint(ViewNode(), eventData.position);
  contentStartPosition_ = content->AnchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!dragging_ || !content || !IsActiveAndEnabled()) return;
  Vector2 pointerDelta = ScreenPointToLocalPoint(ViewNode(), eventData.position) - pointerStartLocal_;
  Vector2 position = contentStartPosition_ + pointerDelta;
  // The bounds reflect where the content is now, so the offset is asked for the step from there to
  // the wanted position.
  Vector2 offset = CalculateOffset(position - content->AnchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    Vector2 viewSize = ViewBounds().Size();
    // Adding the offset put the content exactly on the edge; this lets it back out by the damped
    // amount.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewSize.x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewSize.y);
  }
  SetContentAnchoredPosition(position);
}

// The velocity is kept, so LateUpdate can let the content glide on.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  // Scrolling keeps its pace while the game is paused behind a menu.
  float dt = Time::unscaledDeltaTime();
  Vector2 offset = CalculateOffset({});
  if (!dragging_ && dt > 0 && (offset != Vector2{} || velocity_ != Vector2{})) {
    Vector2 position = content->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      float& speed = At(velocity_, axis);
      if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
        float current = At(position, axis);
        At(position, axis) = SmoothDamp(current, current + At(offset, axis), speed, elasticity, dt);
        if (std::fabs(speed) < 1) speed = 0;
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a speed
        // of 100 falls to about 37 after half a second.
        speed *= std::pow(decelerationRate, dt);
        if (std::fabs(speed) < 1) speed = 0;
        At(position, axis) += speed * dt;
      } else {
        speed = 0;
      }
    }
    // Trims a glide that would pass an edge.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->AnchoredPosition());
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && dt > 0) {
    // prevPosition_ still holds the last recorded position, so this must run before the update
    // below.
    Vector2 fresh = (content->AnchoredPosition() - prevPosition_) / dt;
    // Blending smooths out jittery pointer input; the cap at 1 keeps a long frame from
    // extrapolating past the fresh value.
    velocity_ = Vector2::Lerp(velocity_, fresh, std::min(1.0f, dt * 10));
  }

  Bounds view = ViewBounds(), c = ContentBounds();
  Vector2 position = content->AnchoredPosition();
  if (view != prevViewBounds_ || c != prevContentBounds_ || position != prevPosition_) {
    prevViewBounds_ = view;
    prevContentBounds_ = c;
    prevPosition_ = position;
    // The recorded values are stored first, so if a listener moves the content, the next
    // LateUpdate sees that as a new change.
    onValueChanged.Invoke(normalizedPosition());
  }
}

}  // namespace engine
