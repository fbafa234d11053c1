#pragma once
// Turns the frame's pointer input into events on components: each pointer (the mouse, every
// finger) is hit-tested against the canvases (what is drawn last is hit first; graphics with
// raycastTarget off, under a canvas group that does not block raycasts, or outside their masks are
// passed through), and its handlers are called as Unity's input module calls them:
//
//   down:  enter/exit, OnPointerDown on the first handler up the chain (that node, or else the
//          first click handler, becomes the pressed node), and the first drag handler is noted;
//   move:  enter/exit; once the pointer is `pixelDragThreshold` pixels from where it went down,
//          OnBeginDrag, then OnDrag on every move (and the pressed node, if another, is released);
//   up:    OnPointerUp on the pressed node, OnPointerClick when the pointer is released over the
//          same node and no drag started, then OnEndDrag.
//
// Touch fingers hover only while they are down; the mouse hovers all the time.
#include <map>

#include "engine/core/math.h"
#include "engine/gui/input.h"
#include "engine/gui/pointer_events.h"

namespace engine {

class Graphic;
class Scene;

class EventSystem {
 public:
  // The event system of the running game, which works on Scene::Current().
  static EventSystem& Current();

  int pixelDragThreshold = 10;

  // Lays the root canvases out, applies the frame's input (Input::TakeFrameEvents) and dispatches
  // its pointer events. Once per frame, before Update.
  void Process();
  void Process(Scene& scene);
  // The graphic a pointer at this screen point would hit; null when none.
  Graphic* Raycast(const Scene& scene, Vector2 screenPosition);
  // Whether the pointer is over a graphic that takes hits (false for a pointer that is not known).
  bool IsPointerOverGameObject(int pointerId) const;
  // Forgets every pointer without sending events: input switched off, a new scene. Safe from a
  // handler; it then takes effect once the event being dispatched is done.
  void Reset();

 private:
  struct PointerState {
    PointerEventData data;
    bool down = false;
  };
  void Dispatch(Scene& scene, const PointerInput& input);
  void UpdateHover(PointerEventData& data, SceneNode* hit);
  void ProcessDrag(PointerEventData& data);
  SceneNode* HitNode(const Scene& scene, Vector2 screenPosition);

  std::map<int, PointerState> pointers_;
  bool dispatching_ = false;
  bool resetRequested_ = false;
};

}  // namespace engine
