#pragma once
// The built-in open and close animation of a window. A window that wants it names the part that
// pops (usually its panel) in `_showAnimation` from OnInitProperty: every show then scales that
// part from (0, 0.01, 1) up to 1 with an OutBack ease over 0.4 s, without holding the show open,
// and destroying the window first shrinks it to nothing while its images and texts fade out.
#include <functional>

#include "ui/base_window_component.h"

namespace plumora {

class BaseUITween : public BaseWindowComponent {
 public:
  static constexpr float kOpenStartScale = 0;
  static constexpr float kOpenSeconds = 0.4f;
  static constexpr float kCloseSeconds = 0.4f;
  static constexpr float kCloseFadeSeconds = 0.3f;

  bool IsShowAnimation() const { return static_cast<bool>(_showAnimation); }
  // Scales `_showAnimation` to zero over 0.4 s (InBack) while every image and text beneath it
  // fades out over 0.3 s; `done` runs when the scale tween ends.
  void OnEndWithAnimation(std::function<void()> done);

 protected:
  BaseUITween() = default;

  // Sets t's scale to (start_scale, start_scale + 0.01, 1), then tweens it to 1 over play_time
  // with OutBack; `_animation` runs at the end.
  virtual void OnInitWithAnimation(engine::Ref<engine::SceneNode>& t, float start_scale, float play_time);

  engine::Ref<engine::SceneNode> _showAnimation;
  std::function<void()> _animation;
};

}  // namespace plumora
