/*
 * Evaluates keyed tracks at a given time, writes the result onto a node, and keeps a clip's events
 * sorted. Apply gets a vector from Sample and hands it to the property the track names. Sample
 * finds its two keys by binary search, so it depends on the keys being in time order.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

#include "engine/gui/canvas_group.h"
#include "engine/gui/graphic.h"
#include "engine/scene/scene_node.h"

namespace engine {

Vector3 AnimationTrack::Sample(float time) const {
  if (keys.empty()) return {};
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The early returns above ensure that a later key exists and has a predecessor. With keys at 0
  // and 2, time 0.5 gives u = 0.25. Where inner keys share a time, the last of them is `from`, so
  // the value jumps there.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationKey& k) { return t < k.time; });
  const AnimationKey& to = *next;
  const AnimationKey& from = *(next - 1);
  float span = to.time - from.time;
  float u = span > 0 ? (time - from.time) / span : 1;
  return Vector3::Lerp(from.value, to.value, Ease(to.ease, u));
}

void AnimationTrack::Apply(SceneNode& node, float time) const {
  // A track without keys leaves the node alone, where Sample would yield a zero vector.
  if (keys.empty()) return;
  Vector3 v = Sample(time);
  switch (property) {
    case AnimatedProperty::Position:
      if (node.HasRect())
        node.SetAnchoredPosition(v.xy());
      else
        node.SetLocalPosition(v);
      break;
    case AnimatedProperty::Scale:
      node.SetLocalScale(v);
      break;
    case AnimatedProperty::Rotation:
      node.SetLocalRotation(v.x);
      break;
    case AnimatedProperty::Alpha:
      if (auto* group = node.GetComponent<CanvasGroup>())
        group->alpha = v.x;
      else if (auto* graphic = node.GetComponent<Graphic>())
        graphic->color.a = v.x;
      break;
  }
}

bool AnimationClip::HasEvent(std::string_view functionName) const {
  return std::ranges::any_of(events, [&](const AnimationEvent& e) { return e.functionName == functionName; });
}

void AnimationClip::AddEvent(AnimationEvent event) {
  auto at = std::upper_bound(events.begin(), events.end(), event.time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  events.insert(at, std::move(event));
}

}  // namespace engine
