/*
 * Turns pointer events into a press animation and a guarded click. A press records its pointer and
 * shrinks the node, the matching release restores it and sets m_canClick, and the click uses that
 * flag up, so the events must come in the order down, up, click.
 */
#include "ui/sg_btn_scale.h"

#include "engine/gui/enum_codecs.h"
#include "engine/scene/component_registry.h"
#include "engine/tween/node_tweens.h"
#include "ui/sg_btn_control.h"

namespace plumora {

// Both tweens are killed first, so a quick release does not leave two tweens pulling the scale in
// different directions. The target decides which handle keeps the new one.
void SG_BtnScale::TweenTo(engine::Vector3 scale) {
  m_pressTween.Kill();
  m_releaseTween.Kill();
  (scale == m_restScale ? m_releaseTween : m_pressTween) = engine::DOScale(Node(), scale, m_clickTweenTime);
}

void SG_BtnScale::OnPointerDown(engine::PointerEventData& eventData) {
  // A second finger is ignored while the first still holds the button.
  if (!IsInteractable() || m_isPressed) return;
  Button::OnPointerDown(eventData);
  m_pointerId = eventData.pointerId;
  m_isPressed = true;
  m_canClick = false;
  // Scales from the rest scale, not the current one, so repeated presses do not add up: a rest
  // scale of 2 goes to 1.8 each time.
  if (m_tweenerEnable) TweenTo(m_restScale * m_clickScale);
}

void SG_BtnScale::OnPointerUp(engine::PointerEventData& eventData) {
  if (eventData.pointerId != m_pointerId || !m_isPressed) return;
  // Cleared before the interactable check; otherwise a button disabled during a press would refuse
  // every later press.
  m_isPressed = false;
  if (!IsInteractable()) return;
  Button::OnPointerUp(eventData);
  if (m_tweenerEnable) TweenTo(m_restScale);
  m_canClick = true;
}

void SG_BtnScale::OnPointerClick(engine::PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable() || !m_canClick) return;
  m_canClick = false;
  onClick.Invoke();
  // The lock comes after the callbacks and makes the button non-interactable, so OnPointerDown
  // refuses presses until SG_BtnControl releases it.
  if (m_clickIntervalEnable) SG_BtnControl::Instance().AddClickInterval(this, m_clickInterval);
}

void SG_BtnScale::Register() {
  engine::ComponentRegistry::Global().Register<SG_BtnScale>("SG_BtnScale", [](engine::ComponentBinder<SG_BtnScale>& b) {
    using engine::Button;
    using engine::Color;
    // The Button's own members, seen as members of SG_BtnScale so the binder can take them.
    b.Field("interactable", static_cast<bool SG_BtnScale::*>(&Button::interactable))
        .Field("transition", static_cast<engine::Transition SG_BtnScale::*>(&Button::transition))
        .Field("targetGraphic", static_cast<engine::Ref<engine::Graphic> SG_BtnScale::*>(&Button::targetGraphic))
        .Field("normalColor", static_cast<Color SG_BtnScale::*>(&Button::normalColor))
        .Field("highlightedColor", static_cast<Color SG_BtnScale::*>(&Button::highlightedColor))
        .Field("pressedColor", static_cast<Color SG_BtnScale::*>(&Button::pressedColor))
        .Field("disabledColor", static_cast<Color SG_BtnScale::*>(&Button::disabledColor))
        .Field("m_clickScale", &SG_BtnScale::m_clickScale)
        .Field("m_clickTweenTime", &SG_BtnScale::m_clickTweenTime)
        .Field("m_tweenerEnable", &SG_BtnScale::m_tweenerEnable)
        .Field("m_clickIntervalEnable", &SG_BtnScale::m_clickIntervalEnable)
        .Field("m_clickInterval", &SG_BtnScale::m_clickInterval);
  });
}

}  // namespace plumora
