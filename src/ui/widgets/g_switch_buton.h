#pragma once
// An on/off switch: one button toggles between two looks, obj_TurnOn and obj_TurnOff, and the look
// that shows is the state. Turning on runs ClickTrunOn, turning off ClickTrunOff; once the switch
// has its button, the style change leads each list, so the look is right before the owner's action
// runs.
#include <functional>

#include "engine/core/action.h"
#include "engine/gui/button.h"
#include "engine/scene/component.h"

namespace plumora {

class GSwitchButon : public engine::Component {
 public:
  engine::Ref<engine::SceneNode> obj_TurnOn;
  engine::Ref<engine::SceneNode> obj_TurnOff;
  engine::Ref<engine::Button> Button;
  engine::Action<> ClickTrunOn;
  engine::Action<> ClickTrunOff;

  // Appends the owner's two actions, then runs the list of `initState` once, so the switch shows
  // the state and the owner hears it.
  void AddListeners(std::function<void()> _ClickTurnOn, std::function<void()> _ClickTurnOff, bool initState);
  // Turns the switch to the other state.
  void Trigger();
  void TriggerTrunOn();
  void TriggerTrunOff();
  // Only the look; no action runs.
  void SetState(bool isTurnOn);
  void SetTurnOnStyle();
  void SetTurnOffStyle();

  static void Register();

 private:
  void Awake() override;

  bool styled_ = false;
};

}  // namespace plumora
