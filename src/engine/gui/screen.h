#pragma once
// The size of the output in pixels and its safe area, as the game sees them. The frame loop sets
// the size from the renderer when it starts and whenever the window is resized; canvases, cameras
// and the event system read it.
#include "engine/core/math.h"

namespace engine {

class Screen {
 public:
  static int width() { return state().width; }
  static int height() { return state().height; }
  static Vector2 Size() { return {static_cast<float>(state().width), static_cast<float>(state().height)}; }
  // The part of the screen no notch or system bar covers, in pixels from the bottom-left corner.
  static Rect safeArea();
  // Sizes below one pixel are taken as one, so nothing divides by zero.
  static void SetSize(int width, int height);

 private:
  struct State {
    // A portrait phone at half the reference resolution until the frame loop says otherwise.
    int width = 540, height = 960;
  };
  static State& state() {
    static State s;
    return s;
  }
};

}  // namespace engine
