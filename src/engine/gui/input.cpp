/*
 * Collects raw pointer and key events in a queue and turns them, once per frame, into the touch
 * list and key flags that the game polls. Feed may run many times between frames. Each frame
 * should call BeginFrame first, to clear what belonged to the last frame, and then
 * TakeFrameEvents, which applies the queue and returns the pointer events it used; the Get
 * functions then read the result. All of it lives in one shared state that is used without a lock.
 */
#include "engine/gui/input.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

// The key arrays are indexed by KeyCode's value without a range check, so this must stay above the
// largest value in use.
constexpr size_t kKeyCount = 1;

using QueuedEvent = RawInputEvent;

std::function<void(const RawInputEvent&)>& Observer() {
  static std::function<void(const RawInputEvent&)> observer;
  return observer;
}

struct InputState {
  std::vector<QueuedEvent> queue;
  std::array<bool, kKeyCount> held{}, downThisFrame{}, upThisFrame{};
  std::vector<Touch> touches;
};

InputState& State() {
  static InputState s;
  return s;
}

size_t KeyIndex(KeyCode key) { return static_cast<size_t>(key); }

// Finished touches stay listed until the next BeginFrame and are skipped here. The pointer goes
// into a vector, so it must not be used after a touch is added or erased.
Touch* FindTouch(int fingerId) {
  for (Touch& t : State().touches)
    if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
  return nullptr;
}

void QueuePointer(int fingerId, PointerAction action, Vector2 position) {
  QueuedEvent e;
  e.pointer = {fingerId, action, position};
  Input::Feed(e);
}

void QueueKey(KeyCode key, bool down) {
  QueuedEvent e;
  e.isKey = true;
  e.key = key;
  e.keyDown = down;
  Input::Feed(e);
}

}  // namespace

void Input::SetObserver(std::function<void(const RawInputEvent&)> observer) { Observer() = std::move(observer); }

// The observer sees every event as it arrives, before the queue does, including ones that
// TakeFrameEvents later drops or delays.
void Input::Feed(const RawInputEvent& event) {
  if (Observer()) Observer()(event);
  State().queue.push_back(event);
}

void Input::PointerDown(int fingerId, Vector2 p) { QueuePointer(fingerId, PointerAction::Down, p); }
void Input::PointerMove(int fingerId, Vector2 p) { QueuePointer(fingerId, PointerAction::Move, p); }
void Input::PointerUp(int fingerId, Vector2 p) { QueuePointer(fingerId, PointerAction::Up, p); }
void Input::KeyDown(KeyCode key) { QueueKey(key, true); }
void Input::KeyUp(KeyCode key) { QueueKey(key, false); }

void Input::BeginFrame() {
  InputState& s = State();
  s.downThisFrame.fill(false);
  s.upThisFrame.fill(false);
  // Ended touches were kept for one frame so that the game could see the ending; the rest count as
  // still until an event moves them.
  std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
}

std::vector<PointerInput> Input::TakeFrameEvents() {
  InputState& s = State();
  std::vector<PointerInput> applied;
  std::vector<QueuedEvent> deferred;
  // A finger changes between up and down at most once per frame; whatever it did after that
  // waits for the next frame, so the game sees every press and every release.
  std::vector<int> settled;
  auto isSettled = [&](int finger) { return std::find(settled.begin(), settled.end(), finger) != settled.end(); };

  for (const QueuedEvent& e : s.queue) {
    if (e.isKey) {
      size_t k = KeyIndex(e.key);
      if (e.keyDown) {
        // A repeated key-down while the key is held does not count as a new press. Keys are not
        // delayed as fingers are: a press and release in one frame set both flags and leave the
        // key not held.
        if (!s.held[k]) s.downThisFrame[k] = true;
        s.held[k] = true;
      } else {
        if (s.held[k]) s.upThisFrame[k] = true;
        s.held[k] = false;
      }
      continue;
    }
    const PointerInput& p = e.pointer;
    // For a quick Down, Move, Up in one frame, only Down is applied now. Move and Up wait in their
    // original order and are both applied next frame.
    if (isSettled(p.fingerId)) {
      deferred.push_back(e);
      continue;
    }
    Touch* touch = FindTouch(p.fingerId);
    switch (p.action) {
      case PointerAction::Down:
        if (touch) {
          // A down we never saw released: treat it as a move of the finger already down.
          touch->deltaPosition += p.position - touch->position;
          touch->position = p.position;
          if (touch->phase == TouchPhase::Stationary) touch->phase = TouchPhase::Moved;
          // Passed on as a Move so that listeners do not get a second press. The finger is not
          // settled, so its release can still be applied this frame.
          applied.push_back({p.fingerId, PointerAction::Move, p.position});
          continue;
        }
        s.touches.push_back(Touch{p.fingerId, p.position, {}, TouchPhase::Began, 1});
        settled.push_back(p.fingerId);
        break;
      case PointerAction::Move:
        if (touch) {
          // Moves add up within a frame: x going from 10 to 14 to 20 leaves a delta of 10.
          touch->deltaPosition += p.position - touch->position;
          touch->position = p.position;
          touch->phase = TouchPhase::Moved;
        }
        // A move with no finger down, such as a hovering mouse, changes no touch but is still
        // returned to the caller.
        break;
      case PointerAction::Up:
        if (!touch) continue;  // a release we never saw pressed
        touch->deltaPosition += p.position - touch->position;
        touch->position = p.position;
        touch->phase = TouchPhase::Ended;
        settled.push_back(p.fingerId);
        break;
    }
    applied.push_back(p);
  }
  s.queue = std::move(deferred);
  return applied;
}

// Drops queued events, touches and key states; the observer is stored apart and stays set.
void Input::Reset() { State() = InputState{}; }

bool Input::GetKeyDown(KeyCode key) { return State().downThisFrame[KeyIndex(key)]; }
bool Input::GetKeyUp(KeyCode key) { return State().upThisFrame[KeyIndex(key)]; }
bool Input::GetKey(KeyCode key) { return State().held[KeyIndex(key)]; }

int Input::touchCount() { return static_cast<int>(State().touches.size()); }

// Returns a copy, or a default Touch when the index is out of range.
Touch Input::GetTouch(int index) {
  auto& touches = State().touches;
  if (index < 0 || index >= static_cast<int>(touches.size())) return {};
  return touches[static_cast<size_t>(index)];
}

}  // namespace engine
