#pragma once
// Tweens of GUI values, bound to the component they animate (they die with it): the alpha of a
// graphic's colour or of a canvas group, and an image's fill amount.
#include "engine/tween/tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;

Tween DOFade(Graphic& graphic, float alpha, float duration);
Tween DOFade(CanvasGroup& group, float alpha, float duration);
Tween DOFillAmount(Image& image, float amount, float duration);

}  // namespace engine
