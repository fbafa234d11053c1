#pragma once
// The face of a piece's skin: a calm face that now and then, after a knock, turns into a startled
// one for a random 1 to 5 seconds. A piece asks for the startled face on every contact; the face
// only changes when the calm one has been shown for its own random while, so a piece resting in a
// pile does not flicker.
#include <optional>
#include <string_view>

#include "core/lite_fsm.h"
#include "core/timers.h"
#include "engine/scene/component.h"

namespace plumora {

enum class WatermelonState { Stay = 0, OnCollision = 1 };

class Skin_Watermelon : public engine::Component {
 public:
  float emojiTime_Min = 1;
  float emojiTime_Max = 5;
  engine::Ref<engine::SceneNode> Obj_Face_Stay;
  engine::Ref<engine::SceneNode> Obj_Face_Collision;

  // Once; later calls do nothing.
  void Init();
  void ChangeToStay();
  void ChangeToOnCollision();
  // The visual's rect size, in the piece's canvas units.
  void SetSize(engine::Vector2 size);

  WatermelonState State() const { return fsm_.NowState(); }
  // Seconds until the current face may change by itself (or by a knock, from the calm face).
  float RemainingFaceTime() const { return timer_ ? timer_->timer : 0; }

  static void Register();

 private:
  void Update() override;
  // Counts down a fresh random length (the stopwatch's own length is fixed at its creation).
  void ResetTimer();
  void ShowFaces(bool stay);

  std::optional<Timer_Stopwatch> timer_;
  LiteFSM<WatermelonState> fsm_;
  bool isInit_ = false;
};

}  // namespace plumora
