#include "ui/base_ui_tween.h"

#include "engine/gui/gui_tweens.h"
#include "engine/gui/image.h"
#include "engine/gui/text.h"
#include "engine/tween/node_tweens.h"
#include "engine/tween/tween_manager.h"

namespace plumora {

void BaseUITween::OnInitWithAnimation(engine::Ref<engine::SceneNode>& t, float start_scale, float play_time) {
  if (!t) return;
  // A show while the previous pop is still running starts it again from the beginning.
  engine::Tweens().Kill(t.Get());
  t->SetLocalScale({start_scale, start_scale + 0.01f, 1});
  // Bound to the popping node, which lies beneath the window: the callback never outlives it.
  engine::DOScale(*t, engine::Vector3::One(), play_time)
      .SetEase(engine::EaseType::OutBack)
      .OnComplete([this] {
        if (_animation) _animation();
      });
}

// The tweens die with the animated node, so a window destroyed outright meanwhile hears nothing.
void BaseUITween::OnEndWithAnimation(std::function<void()> done) {
  if (!_showAnimation) {
    if (done) done();
    return;
  }
  engine::SceneNode& target = *_showAnimation;
  engine::Tweens().Kill(&target);
  for (auto* image : target.GetComponentsInChildren<engine::Image>(engine::IncludeInactive::Yes))
    engine::DOFade(*image, 0, kCloseFadeSeconds).SetEase(engine::EaseType::InBack);
  for (auto* text : target.GetComponentsInChildren<engine::Text>(engine::IncludeInactive::Yes))
    engine::DOFade(*text, 0, kCloseFadeSeconds).SetEase(engine::EaseType::InBack);
  engine::DOScale(target, engine::Vector3{0, 0, 0}, kCloseSeconds)
      .SetEase(engine::EaseType::InBack)
      .OnComplete(std::move(done));
}

}  // namespace plumora
