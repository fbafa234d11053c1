#pragma once
// What the device itself leaves free of notches, rounded corners and system bars, on a screen of
// `screenSize` pixels (origin lower left): the whole screen on a desktop; in a browser, what the
// page's safe-area insets leave of the game's canvas. SafeArea asks it when no setting overrides it.
#include "engine/core/math.h"

namespace engine {

Rect DeviceSafeArea(Vector2 screenSize);

}  // namespace engine
