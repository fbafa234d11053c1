#pragma once
// Keys and touches as the game reads them during Update, in Unity's shape: Input::GetKeyDown is
// true in the one frame the key went down, and Input::GetTouch lists every finger on the screen
// with its phase for this frame. The mouse is finger 0; touch fingers start at 1.
//
// The frame loop (and tests) feed raw events at any time; they are queued and take effect in the
// next frame, when the event system applies them (TakeFrameEvents) just before Update. A finger
// that goes down and up between two frames is reported as Began in one frame and Ended in the next,
// so no tap is ever lost to a fast finger.
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/gui/screen.h"

namespace engine {

enum class KeyCode { Escape };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // screen pixels, origin bottom-left
  Vector2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
  // Android, which the game was made for, always reports 1; quick second taps are new touches.
  int tapCount = 1;
};

enum class PointerAction { Down, Move, Up };

// One raw pointer event, in the order the fingers made them.
struct PointerInput {
  int fingerId = 0;
  PointerAction action = PointerAction::Down;
  Vector2 position;
};

// One raw event as it was fed: a pointer's or the back key's.
struct RawInputEvent {
  bool isKey = false;
  PointerInput pointer;
  KeyCode key = KeyCode::Escape;
  bool keyDown = false;
};

class Input {
 public:
  // Told of every raw event as it is fed (the game's recorder); empty to stop. Reset keeps it.
  static void SetObserver(std::function<void(const RawInputEvent&)> observer);
  static void Feed(const RawInputEvent& event);
  // --- fed by the frame loop
  static void PointerDown(int fingerId, Vector2 screenPosition);
  static void PointerMove(int fingerId, Vector2 screenPosition);
  static void PointerUp(int fingerId, Vector2 screenPosition);
  static void KeyDown(KeyCode key);
  static void KeyUp(KeyCode key);

  // Ends the previous frame: key-down and key-up flags clear, ended touches go away, the others
  // become stationary until they move again.
  static void BeginFrame();
  // Applies the queued events to this frame's keys and touches and hands the pointer events to the
  // event system, in order. Called once per frame, after BeginFrame.
  static std::vector<PointerInput> TakeFrameEvents();
  // Forgets everything: between tests and runs.
  static void Reset();

  // --- read by the game
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool GetKey(KeyCode key);
  static int touchCount();
  // The index-th touch of this frame, in the order the fingers went down; a default Touch when the
  // index is out of range.
  static Touch GetTouch(int index);
};

}  // namespace engine
