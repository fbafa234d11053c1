/*
 * Carries each pointer's state from event to event and turns input into handler calls. Process
 * lays out the canvases, then sends each input through Dispatch, which hit-tests the position,
 * updates hover and handles the press, drag or release. The state in pointers_ links these steps:
 * the nodes noted at the press decide who receives the drag, release and click later. Handlers run
 * in the middle of this work, so nodes are looked up again through references and a reset waits
 * for the current event.
 */
#include "engine/gui/event_system.h"

#include <vector>

#include "engine/gui/canvas.h"
#include "engine/gui/canvas_group.h"
#include "engine/gui/frame_draw_list.h"
#include "engine/gui/graphic.h"
#include "engine/gui/screen.h"
#include "engine/scene/component_cast.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

template <class Handler>
bool HasHandler(const SceneNode& node) {
  // Disabled or inactive handlers do not count, so the search for a handler passes on to the
  // parent.
  for (auto& c : node.Components())
    if (ComponentCast<Handler>(c.get()) && c->IsActiveAndEnabled()) return true;
  return false;
}

// The first node at or above `node` with a live handler of this kind.
template <class Handler>
SceneNode* FindHandler(SceneNode* node) {
  for (SceneNode* n = node; n; n = n->Parent())
    if (n->IsAlive() && HasHandler<Handler>(*n)) return n;
  return nullptr;
}

// Calls every handler of this kind on the node. Handlers may destroy things, so the components are
// held weakly and checked before each call.
template <class Handler, class Call>
bool Execute(SceneNode* node, Call&& call) {
  if (!node || !node->IsAlive()) return false;
  // The matching components are gathered before the first call, because a handler that adds or
  // removes components would disturb a loop over the node's own list.
  std::vector<Ref<Component>> components;
  for (auto& c : node->Components())
    if (ComponentCast<Handler>(c.get())) components.emplace_back(c.get());
  bool handled = false;
  for (auto& ref : components) {
    Component* c = ref.Get();
    // Tested just before each call, since an earlier handler may have destroyed or disabled this
    // one.
    if (!c || !c->IsActiveAndEnabled()) continue;
    call(*ComponentCast<Handler>(c));
    handled = true;
  }
  return handled;
}

// The nearest node that is an ancestor of (or is) both.
SceneNode* CommonAncestor(SceneNode* a, SceneNode* b) {
  // Climbing from `a` makes the first match the deepest shared node. Nodes under different roots
  // share none and give null.
  for (SceneNode* x = a; x; x = x->Parent())
    for (SceneNode* y = b; y; y = y->Parent())
      if (x == y) return x;
  return nullptr;
}

}  // namespace

EventSystem& EventSystem::Current() {
  static EventSystem system;
  return system;
}

// Without a current scene the events are still taken but go nowhere, and the pointer states stay
// as they are.
void EventSystem::Process() {
  if (Scene* scene = Scene::Current())
    Process(*scene);
  else
    Input::TakeFrameEvents();
}

void EventSystem::Process(Scene& scene) {
  // Layout comes before the hit tests, which read the rects it may change.
  Canvas::ApplyScreenLayoutToAll();
  for (const PointerInput& input : Input::TakeFrameEvents()) {
    dispatching_ = true;
    Dispatch(scene, input);
    dispatching_ = false;
    // Cleared only after Dispatch has returned, because it holds references into pointers_. Any
    // further input of this frame then starts from a new pointer state.
    if (resetRequested_) {
      resetRequested_ = false;
      pointers_.clear();
    }
  }
}

void EventSystem::Reset() {
  if (dispatching_)
    resetRequested_ = true;
  else
    pointers_.clear();
}

Graphic* EventSystem::Raycast(const Scene& scene, Vector2 screenPosition) {
  const DrawList& list = FrameDrawList::ForPointers(scene);
  Vector2 screen = Screen::Size();
  // Going backwards, the first item to pass every test is the topmost one. An item that fails lets
  // the search continue with what lies behind it.
  for (auto it = list.items.rbegin(); it != list.items.rend(); ++it) {
    const DrawItem& item = *it;
    Graphic* g = item.graphic;
    if (!g->raycastTarget) continue;
    // Converted per item because the canvases may be seen through different views.
    Vector2 world = list.views[static_cast<size_t>(item.view)].camera.ScreenToWorld(screenPosition, screen);
    if (!InsideClip(list, item.clip, world)) continue;
    const SceneNode& node = g->Node();
    Rect rect = node.LocalRect();
    // The groups are asked as they are now, and only for a graphic under the pointer: a group
    // switched to let pointers through tells no one, so the shared list cannot know of it.
    if (rect.width > 0 && rect.height > 0 && rect.Contains(node.InverseTransformPoint(world)) &&
        CanvasGroup::BlocksRaycasts(node))
      return g;
  }
  return nullptr;
}

SceneNode* EventSystem::HitNode(const Scene& scene, Vector2 screenPosition) {
  Graphic* g = Raycast(scene, screenPosition);
  return g ? &g->Node() : nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.data.pointerEnter;
}

void EventSystem::Dispatch(Scene& scene, const PointerInput& input) {
  auto [it, created] = pointers_.try_emplace(input.fingerId);
  PointerState& pointer = it->second;
  PointerEventData& d = pointer.data;
  d.pointerId = input.fingerId;
  // Must precede the update of d.position. A move from (100, 200) to (103, 204) gives (3, 4); a
  // pointer just created has no earlier position and gets zero.
  d.delta = created ? Vector2{} : input.position - d.position;
  d.position = input.position;

  switch (input.action) {
    case PointerAction::Down: {
      SceneNode* hit = HitNode(scene, d.position);
      d.pointerCurrentRaycast = hit;
      UpdateHover(d, hit);
      pointer.down = true;
      d.delta = {};
      d.pressPosition = d.position;
      d.eligibleForClick = true;
      d.dragging = false;
      d.useDragThreshold = true;
      SceneNode* pressed = FindHandler<IPointerDownHandler>(hit);
      Execute<IPointerDownHandler>(pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
      // A node that handles only clicks still becomes the pressed node, though it received no
      // OnPointerDown.
      if (!pressed) pressed = FindHandler<IPointerClickHandler>(hit);
      d.pointerPress = pressed;
      d.rawPointerPress = hit;
      d.pointerDrag = FindHandler<IDragHandler>(hit);
      break;
    }
    case PointerAction::Move: {
      // A touch that is not down is no pointer at all; only the mouse hovers.
      if (!pointer.down && input.fingerId != 0) {
        pointers_.erase(it);
        return;
      }
      SceneNode* hit = HitNode(scene, d.position);
      d.pointerCurrentRaycast = hit;
      UpdateHover(d, hit);
      if (pointer.down) ProcessDrag(d);
      break;
    }
    case PointerAction::Up: {
      if (!pointer.down) {
        if (input.fingerId != 0) pointers_.erase(it);
        return;
      }
      // A release at a new position counts as a last move, so it can start a drag. Down at (0, 0)
      // and up at (12, 0) with the threshold at 10 gives a drag and no click.
      if (d.delta != Vector2{}) ProcessDrag(d);
      SceneNode* hit = HitNode(scene, d.position);
      d.pointerCurrentRaycast = hit;
      // Read after ProcessDrag, which may already have released the pressed node and cleared it.
      SceneNode* pressed = d.pointerPress.Get();
      Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
      // Click handlers are compared, not the hit nodes: pressing a button's label and releasing
      // over its icon still clicks the button.
      if (pressed && d.eligibleForClick && pressed == FindHandler<IPointerClickHandler>(hit))
        Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
      if (d.dragging) Execute<IEndDragHandler>(d.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
      // The press is forgotten only now, so the handlers above still see it in the event data.
      pointer.down = false;
      d.eligibleForClick = false;
      d.dragging = false;
      d.pointerPress = nullptr;
      d.rawPointerPress = nullptr;
      d.pointerDrag = nullptr;
      // A lifted finger leaves everything it hovered and is dropped, while the mouse goes on
      // hovering over what it was released on.
      if (input.fingerId != 0) {
        UpdateHover(d, nullptr);
        pointers_.erase(input.fingerId);
      } else {
        UpdateHover(d, hit);
      }
      break;
    }
  }
}

void EventSystem::UpdateHover(PointerEventData& d, SceneNode* hit) {
  SceneNode* old = d.pointerEnter.Get();
  if (old == hit) return;
  // Nodes from the common ancestor upwards stay hovered and get no event. Moving from
  // Panel/A/Label to Panel/B exits Label, then A, and enters B.
  SceneNode* common = old && hit ? CommonAncestor(old, hit) : nullptr;
  // Ancestors of the node left behind get their exits first, the new chain its enters after.
  std::vector<Ref<SceneNode>> leaving, entering;
  for (SceneNode* n = old; n && n != common; n = n->Parent()) leaving.emplace_back(n);
  for (SceneNode* n = hit; n && n != common; n = n->Parent()) entering.emplace_back(n);
  // Set before the calls, so exit handlers already find the new node in pointerEnter.
  d.pointerEnter = hit;
  for (auto& n : leaving) Execute<IPointerExitHandler>(n.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
  for (auto& n : entering)
    Execute<IPointerEnterHandler>(n.Get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
}

void EventSystem::ProcessDrag(PointerEventData& d) {
  SceneNode* drag = d.pointerDrag.Get();
  if (!drag) return;
  if (!d.dragging) {
    Vector2 moved = d.position - d.pressPosition;
    float threshold = static_cast<float>(pixelDragThreshold);
    // Squares are compared to avoid a root. With a threshold of 10, a distance of (6, 7) gives 85
    // and waits, while (6, 8) gives 100 and starts the drag.
    if (d.useDragThreshold && moved.x * moved.x + moved.y * moved.y < threshold * threshold) return;
    d.dragging = true;
    // Once a drag starts, lifting the finger is the end of the drag and never a click.
    d.eligibleForClick = false;
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
  }
  // A pressed node other than the dragged one is released now; clearing it keeps the later Up from
  // sending it a second OnPointerUp.
  if (SceneNode* pressed = d.pointerPress.Get(); pressed && pressed != drag) {
    Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
  }
  // The node is fetched again because the handlers called above may have destroyed it. The event
  // that begins a drag also delivers its first OnDrag.
  Execute<IDragHandler>(d.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
}

}  // namespace engine
