#pragma once
// A clickable control. It tints its target graphic (the graphic on its own node unless another is
// given) for its states, and calls onClick when the pointer is released over it. A button that is
// not interactable, or sits under a canvas group that is not, still takes the hit (so nothing
// behind it is clicked) but does nothing.
//
// Subclasses that change the press behaviour override the handlers and call the Button's own for
// the usual handling.
#include <cstdint>

#include "engine/gui/canvas_group.h"
#include "engine/gui/graphic.h"
#include "engine/gui/pointer_events.h"
#include "engine/gui/ui_event.h"
#include "engine/scene/component.h"

namespace engine {

enum class Transition { None = 0, ColorTint = 1 };

// Template values: see enum_codecs.h (names, or Unity's numbers).
template <class T, class Enable>
struct FieldCodec;
template <>
struct FieldCodec<Transition, void>;

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IPointerClickHandler {
 public:
  bool interactable = true;
  Transition transition = Transition::ColorTint;
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color highlightedColor = {0.96f, 0.96f, 0.96f, 1};
  Color pressedColor = {0.784f, 0.784f, 0.784f, 1};
  Color disabledColor = {0.784f, 0.784f, 0.784f, 0.502f};
  UiEvent<> onClick;

  // Interactable itself and not switched off by a canvas group above.
  bool IsInteractable() const;
  // The graphic the tint goes to.
  Graphic* Target() const;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnPointerClick(PointerEventData& eventData) override;

 private:
  // Every frame, so a button switched off from code (or by its group) shows it at once.
  void LateUpdate() override { ApplyTint(); }
  void OnDisable() override;
  void ApplyTint();

  bool pressed_ = false;
  bool hovered_ = false;
  // Both asked every frame; each kept until the scene's activity stamp moves.
  mutable CanvasGroupsAbove groups_;
  mutable Graphic* ownGraphic_ = nullptr;
  mutable uint64_t ownGraphicStamp_ = 0;
};

}  // namespace engine
