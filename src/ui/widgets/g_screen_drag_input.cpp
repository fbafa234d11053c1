/*
 * Polls the frame's touches, follows one finger and turns its phases into onStartDrag, onDrag, and
 * onEndDrag or onClick. Update first picks the touch, with lastFingerID naming the finger between
 * frames, and then acts on its phase; isStartPosInRect carries the answer of StartsInside from
 * touch-down to the later phases. Update does nothing until a camera is set and SetEnable has been
 * called.
 */
#include "ui/widgets/g_screen_drag_input.h"

#include <cmath>

#include "engine/app/log.h"
#include "engine/gui/event_system.h"
#include "engine/gui/graphic.h"
#include "engine/gui/input.h"
#include "engine/gui/rect_utility.h"
#include "engine/gui/screen.h"
#include "engine/scene/component_registry.h"

namespace plumora {

void G_ScreenDragInput::Awake() {
  if (DragArea) return;
  if (Node().HasRect())
    DragArea = &Node();
  else
    engine::Log::Error("本界面不是rectTransform，没有设置拖动区域！");
}

void G_ScreenDragInput::Start() {
  engine::Log::Warning("{}", engine::Screen::width());
  engine::Log::Warning("{}", engine::Screen::height());
}

void G_ScreenDragInput::SetEnable() {
  onEnable.Invoke();
  isEnable = true;
}

void G_ScreenDragInput::SetDisable() {
  // Listeners run before the state is cleared, so they can still see whether a drag was under way.
  onDisEnable.Invoke();
  isEnable = false;
  isTouch = false;
  isDraging = false;
  // A finger still down now fails the check in Ended, so a gesture cut short here gets neither
  // onEndDrag nor onClick.
  lastFingerID = -1;
}

bool G_ScreenDragInput::StartsInside(engine::Vector2 point) const {
  if (isRaycast) {
    engine::Graphic* hit = engine::EventSystem::Current().Raycast(Node().GetScene(), point);
    // A hit on a child of the area counts as outside.
    return hit && &hit->Node() == DragArea.Get();
  }
  return engine::RectangleContainsScreenPoint(*DragArea, point, uiCamera->View());
}

void G_ScreenDragInput::Update() {
  if (!DragArea || !uiCamera || !isEnable) return;
  int count = engine::Input::touchCount();
  if (count == 0) return;

  // A finger that has just come down takes over; otherwise the followed finger goes on.
  engine::Touch touch = engine::Input::GetTouch(count - 1);
  for (int i = 0; i < count; ++i) {
    engine::Touch t = engine::Input::GetTouch(i);
    if (t.phase == engine::TouchPhase::Began) {
      lastFingerID = t.fingerId;
      touch = t;
      // When two fingers come down in one frame, the first in the list wins.
      break;
    }
    if (t.fingerId == lastFingerID) touch = t;
  }

  switch (touch.phase) {
    case engine::TouchPhase::Began:
      // A quick second tap is not a new touch.
      if (touch.tapCount != 1) return;
      // Cleared first, so that a touch refused by StartsInside has no effect when it moves or
      // lifts.
      isStartPosInRect = false;
      if (!StartsInside(touch.position)) return;
      isStartPosInRect = true;
      isTouch = true;
      startPos = touch.position;
      onStartDrag.Invoke(touch.position);
      break;
    case engine::TouchPhase::Moved: {
      engine::Vector2 moved = touch.position - startPos;
      // Each axis is tested alone and the limit itself is not past it: at the default 4, a move of
      // 4 pixels is still a click and 5 is a drag.
      bool pastLimit = std::fabs(moved.x) > dragLimit_X || std::fabs(moved.y) > dragLimit_Y;
      if ((pastLimit || isDraging) && isStartPosInRect) {
        isDraging = true;
        onDrag.Invoke(touch.deltaPosition, touch.position);
      }
      break;
    }
    case engine::TouchPhase::Ended:
      // When the followed finger is not in the list, `touch` is just the last one, so its finger
      // is checked here.
      if (touch.fingerId != lastFingerID || !isStartPosInRect) return;
      if (isDraging)
        onEndDrag.Invoke(touch.position);
      else
        onClick.Invoke(touch.position);
      isTouch = false;
      isDraging = false;
      lastFingerID = -1;
      break;
    case engine::TouchPhase::Stationary:
    case engine::TouchPhase::Canceled:
      break;
  }
}

void G_ScreenDragInput::Register() {
  engine::ComponentRegistry::Global().Register<G_ScreenDragInput>(
      "G_ScreenDragInput", [](engine::ComponentBinder<G_ScreenDragInput>& b) {
        b.Field("DragArea", &G_ScreenDragInput::DragArea)
            .Field("isRaycast", &G_ScreenDragInput::isRaycast)
            .Field("dragLimit_X", &G_ScreenDragInput::dragLimit_X)
            .Field("dragLimit_Y", &G_ScreenDragInput::dragLimit_Y);
      });
}

}  // namespace plumora
