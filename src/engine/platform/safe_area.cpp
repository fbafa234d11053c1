/*
 * Picks the configured rectangle or the device's and clips it to the screen edge by edge.
 */
#include "engine/platform/safe_area.h"

#include <algorithm>

#include "engine/platform/device_safe_area.h"

namespace engine {
namespace {
std::optional<Rect> configured;
}  // namespace

Rect SafeArea::For(Vector2 screenSize) {
  Rect screen{0, 0, std::max(screenSize.x, 0.0f), std::max(screenSize.y, 0.0f)};
  const Rect area = configured ? *configured : DeviceSafeArea({screen.width, screen.height});
  float left = std::clamp(area.x, 0.0f, screen.width);
  float bottom = std::clamp(area.y, 0.0f, screen.height);
  // Clamped from left upwards, so the width cannot go negative: an area from x 120 to 150 on a 100
  // wide screen gives left 100, right 100, width 0.
  float right = std::clamp(area.xMax(), left, screen.width);
  float top = std::clamp(area.yMax(), bottom, screen.height);
  return {left, bottom, right - left, top - bottom};
}

void SafeArea::Set(std::optional<Rect> area) { configured = area; }

}  // namespace engine
