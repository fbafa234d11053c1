/*
 * The safe area is computed from the stored size at each call, so it follows every resize.
 */
#include "engine/gui/screen.h"

#include "engine/platform/safe_area.h"

namespace engine {

Rect Screen::safeArea() { return SafeArea::For(Size()); }

void Screen::SetSize(int width, int height) {
  state().width = width < 1 ? 1 : width;
  state().height = height < 1 ? 1 : height;
}

}  // namespace engine
