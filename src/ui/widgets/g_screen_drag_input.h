#pragma once
// Touch input over a rectangular area: the dropper of the play screen follows it. One finger is
// followed at a time, and a finger that touches down takes over from the one before. A touch must
// start inside the area; it becomes a drag once it has moved more than dragLimit_X or dragLimit_Y
// pixels from where it started, and when it lifts it ends the drag, or is a click if it never
// became one. It reads the frame's touches itself rather than pointer events, so it sees every
// finger, also one that comes down on another control over the area.
#include "engine/core/action.h"
#include "engine/core/math.h"
#include "engine/gui/camera.h"
#include "engine/scene/component.h"

namespace plumora {

class G_ScreenDragInput : public engine::Component {
 public:
  // Empty means the component's own rect.
  engine::Ref<engine::SceneNode> DragArea;
  // Inside means the topmost interface element under the touch is the area itself, not just that
  // the touch lies on the area's rect.
  bool isRaycast = false;
  float dragLimit_X = 4;
  float dragLimit_Y = 4;
  engine::Ref<engine::Camera> uiCamera;

  bool isEnable = false;
  bool isTouch = false;
  bool isDraging = false;
  bool isStartPosInRect = false;
  engine::Vector2 startPos;
  int lastFingerID = -1;

  engine::Action<> onEnable;
  engine::Action<> onDisEnable;
  // Screen points, pixels from the bottom-left corner.
  engine::Action<engine::Vector2> onStartDrag;
  engine::Action<engine::Vector2> onEndDrag;
  engine::Action<engine::Vector2> onClick;
  // (movement since the last frame, screen point)
  engine::Action<engine::Vector2, engine::Vector2> onDrag;

  void SetData(engine::Camera* camera) { uiCamera = camera; }
  void SetEnable();
  void SetDisable();

  static void Register();

 private:
  void Awake() override;
  void Start() override;
  void Update() override;

  bool StartsInside(engine::Vector2 screenPoint) const;
};

}  // namespace plumora
