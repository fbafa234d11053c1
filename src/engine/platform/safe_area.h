#pragma once
// The part of the screen that no notch, rounded corner or system bar covers: the device's own
// (DeviceSafeArea: a desktop window has none of those, a browser on a phone tells the page), unless
// a setting says otherwise (to try a phone's layout on the desktop).
#include <optional>

#include "engine/core/math.h"

namespace engine {

class SafeArea {
 public:
  // The safe rectangle of a screen of `screenSize` pixels (origin lower left): the configured one,
  // or else the device's, clipped to the screen.
  static Rect For(Vector2 screenSize);
  // Configures the safe rectangle in screen pixels; no rectangle goes back to the device's own.
  static void Set(std::optional<Rect> area);
};

}  // namespace engine
