/*
 * Turns screen touches into a local x for the cloud and passes each gesture on through its own
 * actions. Start connects the touch source and fixes the travel limits once. In follow style a
 * drag only sets dragFollowMovePos and Update eases the cloud there frame by frame; in relative
 * style the drag moves the node itself. A tap runs a short tween in both styles, and onClick fires
 * when that tween completes.
 */
#include "game/cloud_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/app/log.h"
#include "engine/gui/rect_utility.h"
#include "engine/scene/component_registry.h"
#include "engine/tween/node_tweens.h"
#include "save/player_save_setting_manager.h"
#include "ui/ui_manager.h"
#include "ui/widgets/g_screen_drag_input.h"

namespace plumora {

bool CloudController::FollowsHand() { return PlayerSave_SettingManager::Instance().isClouldFollowHand(); }

void CloudController::Start() {
  g_ScreenDragInput = GetComponent<G_ScreenDragInput>();
  if (!g_ScreenDragInput) {
    engine::Log::Error("没有找到g_ScreenDragInput！");
    return;
  }
  // ToParentX and ParentLocalX dereference parentRect and uiCam unchecked, so the touch handlers
  // are subscribed only once both are known to exist.
  parentRect = Node().Parent();
  if (!uiCam) uiCam = UIManager::Instance().uiCamera();
  if (!parentRect || !uiCam) {
    engine::Log::Error("CloudController: the cloud needs a parent rect and the interface camera");
    return;
  }
  // The touch source reads screen points through the same camera as the cloud.
  if (!g_ScreenDragInput->uiCamera) g_ScreenDragInput->SetData(uiCam.Get());
  g_ScreenDragInput->onStartDrag.Subscribe(this, [this](engine::Vector2 p) { OnTouchStart(p); });
  g_ScreenDragInput->onDrag.Subscribe(this, [this](engine::Vector2, engine::Vector2 p) { OnTouchDrag(p); });
  g_ScreenDragInput->onEndDrag.Subscribe(this, [this](engine::Vector2) { OnTouchEnd(); });
  g_ScreenDragInput->onClick.Subscribe(this, [this](engine::Vector2 p) { OnTap(p); });

  // The markers may sit anywhere in the layout; the cloud moves in its parent's space.
  auto local = [this](const engine::Ref<engine::SceneNode>& marker, float fallback) {
    return engine::Vector2{marker ? ParentLocalX(*marker) : fallback, 0};
  };
  // The cloud's own starting x stands in for a missing marker, and the drag markers stand in for
  // missing click markers. The limits are read once, so markers moved later have no effect.
  float x = Node().LocalPosition().x;
  cloud_LeftPos_Drag = local(cloud_Left, x);
  cloud_RightPos_Drag = local(cloud_Right, x);
  cloud_LeftPos_Click = local(cloud_Left_Click ? cloud_Left_Click : cloud_Left, x);
  cloud_RightPos_Click = local(cloud_Right_Click ? cloud_Right_Click : cloud_Right, x);
  dragFollowMovePos = x;
  started_ = true;
}

float CloudController::ParentLocalX(const engine::SceneNode& marker) const {
  engine::Vector3 world = marker.Position();
  return parentRect->InverseTransformPoint({world.x, world.y}).x;
}

float CloudController::ToParentX(engine::Vector2 screenPoint) const {
  return engine::ScreenPointToLocalPoint(*parentRect, screenPoint, uiCam->View()).x;
}

void CloudController::OnTouchStart(engine::Vector2 screenPoint) {
  onStartDrag.Invoke();
  float x = ToParentX(screenPoint);
  if (FollowsHand())
    dragFollowMovePos = x;  // clamped by the first drag event
  else
    lastFrameMousePosx = x;
}

void CloudController::OnTouchDrag(engine::Vector2 screenPoint) {
  float x = ToParentX(screenPoint);
  if (FollowsHand()) {
    dragFollowMovePos = std::clamp(x, cloud_LeftPos_Drag.x, cloud_RightPos_Drag.x);
  } else {
    engine::Vector3 pos = Node().LocalPosition();
    // With the cloud at 90, a right limit of 100 and a finger movement of 30, the cloud stops at
    // 100. The finger's x is stored unclamped, so moving back by 5 takes the cloud to 95 at once.
    pos.x = std::clamp(pos.x + (x - lastFrameMousePosx), cloud_LeftPos_Drag.x, cloud_RightPos_Drag.x);
    Node().SetLocalPosition(pos);
    lastFrameMousePosx = x;
  }
  onDrag.Invoke();
}

void CloudController::OnTouchEnd() { onEndDrag.Invoke(); }

void CloudController::OnTap(engine::Vector2 screenPoint) {
  // The target goes into dragFollowMovePos too, so in follow style Update holds the cloud at the
  // tapped place after the glide instead of pulling it back to an older target.
  dragFollowMovePos = std::clamp(ToParentX(screenPoint), cloud_LeftPos_Click.x, cloud_RightPos_Click.x);
  if (moveTween_.IsActive()) moveTween_.Kill();
  moveTween_ = engine::DOLocalMoveX(Node(), dragFollowMovePos, 0.1f).OnComplete([this] { onClick.Invoke(); });
}

void CloudController::Update() {
  if (!started_ || !FollowsHand()) return;
  // A tap's glide owns the cloud until it arrives.
  if (moveTween_.IsActive()) return;
  engine::Vector3 pos = Node().LocalPosition();
  float target = dragFollowMovePos;
  // dragFollowMoveSpeed is the share of the distance kept each frame, so a larger value follows
  // more slowly: at 0.8, a cloud at 0 with target 100 goes to 20, then 36. The share is per frame,
  // not per second.
  float x = target + (pos.x - target) * std::clamp(dragFollowMoveSpeed, 0.0f, 1.0f);
  // Easing alone would only creep closer, so the last stretch of less than 1 unit is closed in one
  // step.
  if (std::fabs(target - x) < 1) x = target;
  Node().SetLocalPosition({x, pos.y, 0});
}

StartingAim CloudController::Aim() const { return {Node().LocalPosition().x, dragFollowMovePos, lastFrameMousePosx}; }

void CloudController::TakeAim(const StartingAim& aim) {
  engine::Vector3 pos = Node().LocalPosition();
  pos.x = static_cast<float>(aim.cloudX);
  Node().SetLocalPosition(pos);
  // The follow target is restored with the position; otherwise Update would ease the cloud away
  // towards the old target.
  dragFollowMovePos = static_cast<float>(aim.followX);
  lastFrameMousePosx = static_cast<float>(aim.fingerX);
}

void CloudController::Register() {
  engine::ComponentRegistry::Global().Register<CloudController>("CloudController", [](auto& b) {
    b.Field("cloud_Left", &CloudController::cloud_Left)
        .Field("cloud_Right", &CloudController::cloud_Right)
        .Field("cloud_Left_Click", &CloudController::cloud_Left_Click)
        .Field("cloud_Right_Click", &CloudController::cloud_Right_Click)
        .Field("dragFollowMoveSpeed", &CloudController::dragFollowMoveSpeed);
  });
}

}  // namespace plumora
