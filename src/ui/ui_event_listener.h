#pragma once
// Forwards the pointer events of a node to plain callbacks, for nodes that are not buttons (a
// window's background, a drag area). A missing callback is skipped.
//
//   UIEventListener::Get(&node)->onClick = [](engine::SceneNode& go, engine::PointerEventData&) { ... };
#include <functional>

#include "engine/gui/pointer_events.h"
#include "engine/scene/component.h"

namespace plumora {

class UIEventListener final : public engine::Component,
                              public engine::IPointerClickHandler,
                              public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler,
                              public engine::IPointerEnterHandler,
                              public engine::IPointerExitHandler,
                              public engine::IBeginDragHandler,
                              public engine::IDragHandler,
                              public engine::IEndDragHandler {
 public:
  using PointerCallback = std::function<void(engine::SceneNode&, engine::PointerEventData&)>;
  using StateCallback = std::function<void(engine::SceneNode&, bool, engine::PointerEventData&)>;

  // The node's forwarder, added when missing; null for a null node.
  static UIEventListener* Get(engine::SceneNode* node);

  PointerCallback onClick;
  StateCallback onPress;  // true on down, false on up
  StateCallback onHover;  // true on enter, false on exit
  PointerCallback onBeginDrag;
  PointerCallback onDrag;
  PointerCallback onEndDrag;

  void OnPointerClick(engine::PointerEventData& e) override { Forward(onClick, e); }
  void OnPointerDown(engine::PointerEventData& e) override { Forward(onPress, true, e); }
  void OnPointerUp(engine::PointerEventData& e) override { Forward(onPress, false, e); }
  void OnPointerEnter(engine::PointerEventData& e) override { Forward(onHover, true, e); }
  void OnPointerExit(engine::PointerEventData& e) override { Forward(onHover, false, e); }
  void OnBeginDrag(engine::PointerEventData& e) override { Forward(onBeginDrag, e); }
  void OnDrag(engine::PointerEventData& e) override { Forward(onDrag, e); }
  void OnEndDrag(engine::PointerEventData& e) override { Forward(onEndDrag, e); }

 private:
  // Copies first: a callback may replace itself (or destroy the node) while it runs.
  void Forward(const PointerCallback& callback, engine::PointerEventData& e) {
    if (PointerCallback fn = callback) fn(Node(), e);
  }
  void Forward(const StateCallback& callback, bool state, engine::PointerEventData& e) {
    if (StateCallback fn = callback) fn(Node(), state, e);
  }
};

}  // namespace plumora
