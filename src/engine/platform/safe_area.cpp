#include "engine/platform/safe_area.h"

#include <algorithm>

namespace engine {
namespace {
std::optional<Rect> configured;
}  // namespace

Rect SafeArea::For(Vector2 screenSize) {
  Rect screen{0, 0, std::max(screenSize.x, 0.0f), std::max(screenSize.y, 0.0f)};
  if (!configured) return screen;
  float left = std::clamp(configured->x, 0.0f, screen.width);
  float bottom = std::clamp(configured->y, 0.0f, screen.height);
  float right = std::clamp(configured->xMax(), left, screen.width);
  float top = std::clamp(configured->yMax(), bottom, screen.height);
  return {left, bottom, right - left, top - bottom};
}

void SafeArea::Set(std::optional<Rect> area) { configured = area; }

}  // namespace engine
