#pragma once
// The pop-in and pop-out of most popups' panels: a swell to 1.1 times the end (or start) scale,
// then the settle, each in half the time, with the tweens' default ease. A second open (or hide)
// on a panel whose open (or hide) is still running is ignored, and its callback never runs; an
// open and a hide do not exclude each other.
//
//   UIAnimationHelper::UIScaleAnimation_Open(*panel, nullptr);              // 0.3 -> 1.1 -> 1
//   UIAnimationHelper::UIScaleAnimation_Hide(*panel, [this] { Hide(); });   // 1 -> 1.1 -> 0.2
#include <functional>

#include "engine/scene/scene_node.h"

namespace plumora {

class UIAnimationHelper {
 public:
  static constexpr float kTime = 0.4f;

  static void UIScaleAnimation_Open(engine::SceneNode& t, std::function<void()> onFinish, float time = kTime,
                                    float scale_Start = 0.3f, float scale_Finish = 1);
  static void UIScaleAnimation_Hide(engine::SceneNode& t, std::function<void()> onFinish, float time = kTime,
                                    float scale_Start = 1, float scale_Finish = 0.2f);

  static bool IsOpening(const engine::SceneNode& t);
  static bool IsHiding(const engine::SceneNode& t);
};

}  // namespace plumora
