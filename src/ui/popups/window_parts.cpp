/*
 * Closes a popup by shrinking its panel before hiding the window.
 */
#include "ui/popups/window_parts.h"

#include "ui/ui_animation_helper.h"

namespace plumora {

void PopOutAndHide(BaseWindow& window, engine::SceneNode* panel) {
  if (!panel) {
    window.Hide();
    return;
  }
  // The callback runs after this function returns, so it holds a Ref and tests it before hiding.
  engine::Ref<BaseWindow> target(&window);
  UIAnimationHelper::UIScaleAnimation_Hide(*panel, [target] {
    if (target) target->Hide();
  }, UIAnimationHelper::kTime, 1, 0.2f);
}

}  // namespace plumora
