#include "engine/gui/canvas_scaler.h"

#include <cmath>

namespace engine {

float CanvasScaler::ScaleFactorFor(Vector2 screenSize) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0) return 1;
  if (last_.factor > 0 && last_.reference == referenceResolution && last_.screen == screenSize &&
      last_.match == matchWidthOrHeight)
    return last_.factor;
  float match = Clamp01(matchWidthOrHeight);
  // Blending the logarithms keeps a screen twice as wide and half as high at the same scale
  // for a match of 0.5, as Unity does.
  float logWidth = std::log2(screenSize.x / referenceResolution.x);
  float logHeight = std::log2(screenSize.y / referenceResolution.y);
  last_ = {referenceResolution, screenSize, matchWidthOrHeight, std::exp2(Lerp(logWidth, logHeight, match))};
  return last_.factor;
}

}  // namespace engine
