#pragma once
// The pointer events components receive, in Unity's shape: a component implements the interface of
// each event it handles. An event goes to the first node up the parent chain from the hit graphic
// that has a handler for it (all of that node's handlers get it), so a button's label passes its
// clicks to the button.
#include "engine/core/math.h"
#include "engine/scene/object.h"

namespace engine {

class SceneNode;

struct PointerEventData {
  int pointerId = 0;           // 0 is the mouse, touches count from 1
  Vector2 position;            // screen pixels, origin bottom-left
  Vector2 delta;               // since the previous event of this pointer
  Vector2 pressPosition;       // where the pointer went down
  Ref<SceneNode> pointerEnter;           // the node under the pointer that got the enter event
  Ref<SceneNode> pointerPress;           // the node that handles the press (down or click)
  Ref<SceneNode> rawPointerPress;        // the node hit when the pointer went down
  Ref<SceneNode> pointerDrag;            // the node that handles dragging
  Ref<SceneNode> pointerCurrentRaycast;  // the node hit at this event
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};

class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine
