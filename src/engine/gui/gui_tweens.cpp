#include "engine/gui/gui_tweens.h"

#include "engine/gui/canvas_group.h"
#include "engine/gui/graphic.h"
#include "engine/gui/image.h"
#include "engine/tween/tween_manager.h"

namespace engine {

// The captured pointers are safe: a tween bound to its target never runs after the target dies.

Tween DOFade(Graphic& graphic, float alpha, float duration) {
  Graphic* g = &graphic;
  return Tweens().To(g, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, duration);
}

Tween DOFade(CanvasGroup& group, float alpha, float duration) {
  CanvasGroup* g = &group;
  return Tweens().To(g, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, alpha, duration);
}

Tween DOFillAmount(Image& image, float amount, float duration) {
  Image* i = &image;
  return Tweens().To(i, [i] { return i->fillAmount; }, [i](float v) { i->fillAmount = v; }, Clamp01(amount), duration);
}

}  // namespace engine
