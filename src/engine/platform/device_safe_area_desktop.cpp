/*
 * Gives the whole screen, starting at the origin, as usable.
 */
#include "engine/platform/device_safe_area.h"

namespace engine {

Rect DeviceSafeArea(Vector2 screenSize) { return {0, 0, screenSize.x, screenSize.y}; }

}  // namespace engine
