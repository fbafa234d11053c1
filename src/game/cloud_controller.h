#pragma once
// Moves the aiming cloud sideways with the player's finger, in one of two styles chosen by the
// setting isClouldFollowHand: the cloud eases towards the finger (follow style), or it moves by the
// finger's movement (relative style). A tap glides the cloud to the tapped x and then asks for a
// drop. Positions are local x in the cloud's parent rect.
#include "engine/core/action.h"
#include "engine/core/math.h"
#include "engine/gui/camera.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"
#include "replay/game_records.h"

namespace plumora {

class G_ScreenDragInput;

class CloudController : public engine::Component {
 public:
  engine::Action<> onStartDrag;
  engine::Action<> onDrag;
  engine::Action<> onEndDrag;
  engine::Action<> onClick;

  // Travel limits while dragging, and the limits of where a tap may send the cloud.
  engine::Ref<engine::SceneNode> cloud_Left, cloud_Right;
  engine::Ref<engine::SceneNode> cloud_Left_Click, cloud_Right_Click;
  engine::Vector2 cloud_LeftPos_Drag, cloud_RightPos_Drag, cloud_LeftPos_Click, cloud_RightPos_Click;

  float dragFollowMoveSpeed = 0.8f;
  float dragFollowMovePos = 0;
  float lastFrameMousePosx = 0;

  engine::Ref<G_ScreenDragInput> g_ScreenDragInput;
  engine::Ref<engine::SceneNode> parentRect;
  engine::Ref<engine::Camera> uiCam;

  // Where the player left the cloud, which the next game takes over, and taking it over.
  StartingAim Aim() const;
  void TakeAim(const StartingAim& aim);

  // Reads the player's control style each time it is asked: the settings screen may change it.
  static bool FollowsHand();

  static void Register();

 private:
  void Start() override;
  void Update() override;

  float ToParentX(engine::Vector2 screenPoint) const;
  float ParentLocalX(const engine::SceneNode& marker) const;
  void OnTouchStart(engine::Vector2 screenPoint);
  void OnTouchDrag(engine::Vector2 screenPoint);
  void OnTouchEnd();
  void OnTap(engine::Vector2 screenPoint);

  bool started_ = false;
  engine::Tween moveTween_;
};

}  // namespace plumora
