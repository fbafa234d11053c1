/*
 * Turns pointer events into pressed and hovered flags, a tint and a click. The handlers only set
 * flags and call ApplyTint, which picks the colour from them.
 */
#include "engine/gui/button.h"

#include "engine/scene/scene.h"

namespace engine {

bool Button::IsInteractable() const { return interactable && groups_.AllowInteraction(Node()); }

Graphic* Button::Target() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  uint64_t stamp = Node().GetScene().ActivityStamp();
  // The lookup is repeated only when the scene's stamp has moved.
  if (ownGraphicStamp_ != stamp) {
    ownGraphic_ = GetComponent<Graphic>();
    ownGraphicStamp_ = stamp;
  }
  return ownGraphic_;
}

void Button::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  ApplyTint();
}

void Button::OnPointerUp(PointerEventData&) {
  // Cleared even when not interactable, or a button switched off mid-press would look pressed once
  // switched on again.
  pressed_ = false;
  ApplyTint();
}

void Button::OnPointerEnter(PointerEventData&) {
  hovered_ = true;
  ApplyTint();
}

void Button::OnPointerExit(PointerEventData&) {
  hovered_ = false;
  ApplyTint();
}

void Button::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnDisable() {
  pressed_ = false;
  hovered_ = false;
  // Set directly, since ApplyTint would choose the disabled colour for a button that is not
  // interactable.
  if (Graphic* g = Target(); g && transition == Transition::ColorTint) g->SetCrossFadeColor(normalColor);
}

void Button::ApplyTint() {
  if (transition != Transition::ColorTint) return;
  Graphic* g = Target();
  if (!g) return;
  Color tint = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : hovered_ ? highlightedColor : normalColor;
  g->SetCrossFadeColor(tint);
}

}  // namespace engine
