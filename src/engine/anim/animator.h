#pragma once
// A small state-machine animation player: named states, each playing one clip, on one or more
// layers that play side by side. When it is enabled every layer starts its first state; Play
// switches a layer to another state from its start. A clip that does not loop holds its last
// frame. Events of the playing clips go to the node's IAnimationEventReceiver components as the
// clip's time passes them (an event at the very end fires once when the clip gets there; an event
// at 0 fires when the state starts). Time is game time times `speed`.
//
// In templates: { "type": "Animator", "speed": 1, "states": [ <state>, ... ] }, each state as in
// animation_clip.h.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/scene/component.h"
#include "engine/scene/field_codec.h"

namespace engine {

struct AnimatorState {
  std::string name;
  int layer = 0;
  AnimationClip clip;
};

template <>
struct FieldCodec<AnimatorState> {
  static const char* Expected();
  static bool Read(const nlohmann::json& j, AnimatorState& out, const CodecContext*);
  static nlohmann::json Write(const AnimatorState& v, const CodecContext&);
};

class Animator final : public Component {
 public:
  float speed = 1;
  std::vector<AnimatorState> states;

  // The hash of a state's name, as GetCurrentStateShortNameHash reports it.
  static int StringToHash(std::string_view name);

  // One more than the highest layer any state is on; 1 without states.
  int layerCount() const;
  bool HasState(int layer, std::string_view stateName) const;
  // Plays the state on its layer from the start; an unknown state changes nothing (and says so).
  void Play(std::string_view stateName, int layer = 0);
  // The hash of the state playing on the layer; 0 when none plays.
  int GetCurrentStateShortNameHash(int layer) const;
  // The name of the state playing on the layer; empty when none plays.
  std::string_view CurrentStateName(int layer) const;
  // Seconds into the playing state's clip on the layer (within the loop for a looping clip).
  float CurrentStateTime(int layer) const;
  // The clips of all states, in state order; callers may add events to them.
  std::vector<AnimationClip*> animationClips();
  // A number that tells this animator from every other one in the run.
  int InstanceId() const { return instanceId_; }

  Animator();

 private:
  struct Playback {
    int state = -1;
    float time = 0;
    bool fresh = false;  // events at 0 are still due
  };

  void OnEnable() override;
  void Update() override;
  int FindState(int layer, std::string_view stateName) const;
  void StartState(int layer, int state);
  // Advances one layer by `dt`, fires the events passed and applies the clip; false when a
  // receiver destroyed the animator.
  bool Advance(Playback& playback, float dt);
  bool Fire(const AnimationClip& clip, float from, float to, bool includeFrom);
  void ApplyClip(const AnimationClip& clip, float time);

  std::vector<Playback> layers_;
  int instanceId_ = 0;
};

// Makes the Animator known to templates. Calling it again does nothing.
void RegisterAnimComponents();

}  // namespace engine
