#pragma once
// An animation clip: keyed tracks that drive the local position, scale, rotation or alpha of a
// node (the animator's own, or one beneath it by path), eased from key to key, and named events
// at given times that the animator hands to its node's receivers. Clips are values; every
// animator owns its own, so adding an event to one never changes another.
//
// In templates (see animator.h) a clip is written with its state:
//
//   { "name": "Open", "layer": 0, "length": 0.4, "loop": false,
//     "tracks": [ { "path": "img_icon", "property": "scale",
//                   "keys": [ { "t": 0, "v": [0, 0, 1] }, { "t": 0.4, "v": [1, 1, 1], "ease": "OutBack" } ] } ],
//     "events": [ { "t": 0.4, "function": "OverCall" } ] }
//
// A key's ease shapes the stretch that ends at it (Linear unless given). Rotation and alpha keys
// take a single number.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/tween/ease.h"

namespace engine {

class SceneNode;

enum class AnimatedProperty { Position, Scale, Rotation, Alpha };

struct AnimationKey {
  float time = 0;
  Vector3 value;
  EaseType ease = EaseType::Linear;
};

struct AnimationTrack {
  std::string path;  // relative to the animator's node; empty for the node itself
  AnimatedProperty property = AnimatedProperty::Position;
  std::vector<AnimationKey> keys;  // in time order

  // The value at `time`: the first key's before it, the last key's after it.
  Vector3 Sample(float time) const;
  // Applies the value at `time` to `node`: the anchored position of a node with a rect, otherwise
  // its local position; the alpha of its canvas group, otherwise of its graphic.
  void Apply(SceneNode& node, float time) const;
};

struct AnimationEvent {
  float time = 0;
  std::string functionName;
};

struct AnimationClip {
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;  // in time order

  bool HasEvent(std::string_view functionName) const;
  // Keeps the events in time order (after those already at the same time).
  void AddEvent(AnimationEvent event);
};

// Receives the events of the clips an animator plays on its node (every component of the node
// that implements it), in time order.
class IAnimationEventReceiver {
 public:
  virtual ~IAnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

}  // namespace engine
