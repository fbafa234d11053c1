#pragma once
// A button that shrinks while pressed and springs back when released, and may lock itself for a
// moment after each click (through SG_BtnControl). A click counts only after a press and release
// on the button itself, one click per release.
#include "engine/gui/button.h"
#include "engine/tween/tween.h"

namespace plumora {

class SG_BtnScale final : public engine::Button {
 public:
  float m_clickScale = 0.9f;
  float m_clickTweenTime = 0.2f;
  bool m_tweenerEnable = true;
  bool m_clickIntervalEnable = false;
  float m_clickInterval = 0.2f;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerClick(engine::PointerEventData& eventData) override;

  static void Register();

 private:
  void Awake() override { m_restScale = Node().LocalScale(); }
  void TweenTo(engine::Vector3 scale);

  engine::Vector3 m_restScale = engine::Vector3::One();
  engine::Tween m_pressTween;
  engine::Tween m_releaseTween;
  int m_pointerId = 0;
  bool m_isPressed = false;
  bool m_canClick = false;
};

}  // namespace plumora
