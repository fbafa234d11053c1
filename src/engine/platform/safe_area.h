#pragma once
// The part of the screen that no notch, rounded corner or system bar covers. A desktop window has
// none of those, so the safe area is the whole screen unless a setting says otherwise (to try a
// phone's layout on the desktop).
#include <optional>

#include "engine/core/math.h"

namespace engine {

class SafeArea {
 public:
  // The safe rectangle of a screen of `screenSize` pixels (origin lower left): the configured one,
  // clipped to the screen, or the full screen.
  static Rect For(Vector2 screenSize);
  // Configures the safe rectangle in screen pixels; nothing restores the full screen.
  static void Set(std::optional<Rect> area);
};

}  // namespace engine
