#pragma once
// Scales a root canvas with the screen, as Unity's CanvasScaler in "scale with screen size" mode:
// the canvas is designed at `referenceResolution` and scaled by a blend (in log space) of the
// width ratio and the height ratio, `matchWidthOrHeight` 0 matching the width and 1 the height.
//
// We default to matching the height: the game is portrait and the root's adaptor switches to
// the width on screens narrower than the reference.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class CanvasScaler final : public Component {
 public:
  Vector2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 1;

  // Screen pixels per canvas unit on a screen of that size.
  float ScaleFactorFor(Vector2 screenSize) const;

 private:
  // The last answer and what it was worked out from: every canvas asks twice a frame, and the
  // logarithms cost more than the rest of a canvas's layout.
  struct Answer {
    Vector2 reference, screen;
    float match = 0, factor = 0;
  };
  mutable Answer last_{{}, {}, 0, 0};
};

}  // namespace engine
