#pragma once
// A radio button and its group, for tabs and mode choices. Within a group one button is selected
// at a time: selecting another first runs the old one's onExit, then the new one's onSelected.
// A button without a group is a plain button that runs onSelected on every click.
//
// After Init the style changes lead both lists (selected: clickTrans shown, disTrans hidden; left:
// the reverse), so the button looks right before the owner's own actions run. Owners subscribe
// after Init. A pointer click selects the button while it is interactable; hovering shows
// grayMask, and pressing plays a small shrink-and-grow when isAni is set.
#include "engine/core/action.h"
#include "engine/gui/pointer_events.h"
#include "engine/scene/component.h"
#include "engine/task/scheduler.h"

namespace plumora {

class GRadioButton;

// The group: the button currently selected, if any.
class GRadioButtonLoader : public engine::Component {
 public:
  engine::Ref<GRadioButton> last;

  // Forgets the selected button (its style stays as it is).
  void Refresh() { last.Reset(); }
};

class GRadioButton : public engine::Component,
                     public engine::IPointerClickHandler,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler {
 public:
  engine::Action<> onSelected;
  engine::Action<> onExit;
  engine::Ref<GRadioButtonLoader> gRadioButtonLoader;
  engine::Ref<engine::SceneNode> clickTrans;
  engine::Ref<engine::SceneNode> disTrans;
  engine::Ref<engine::SceneNode> grayMask;
  bool interactable = true;
  bool isAni = false;
  bool isSelected = false;
  bool isAwakeInit = false;

  void Init();
  void Click();
  // As Click, but only the selected style is shown instead of running onSelected (the old
  // button's onExit still runs): the owner shows a choice without acting on it.
  void Click_NoOnSelectedAction();
  // As Click, also when this button is already the selected one.
  void Click_Force();
  void SetSelected();
  void SetExit();
  // Back to unselected: the left style, no hover mask, the group forgets its selection.
  void ReFresh();
  // Drops the owners' actions; only the style changes remain.
  void RemoveAllAction();

  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;

  static void Register();

 private:
  enum class Selection { RunActions, StyleOnly };
  enum class WhenSelected { Ignore, RunAgain };

  void Awake() override;
  void Select(Selection selection, WhenSelected whenSelected);
  void RunSelected();
  void RunExit();
  engine::Task<> PressAnimation(float from, float step);
  void PlayPress(float from, float step);

  // Set by Init (and RemoveAllAction): the style changes lead the action lists.
  bool styled_ = false;
  engine::SceneNode* transform_ = nullptr;
  engine::TaskHandle press_;
};

}  // namespace plumora
