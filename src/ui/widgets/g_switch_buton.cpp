/*
 * Flips the switch when its button is clicked and runs the matching action list. Trigger reads the
 * state from obj_TurnOn being active, so no separate flag has to be kept in step with the look.
 * Awake connects the button and lets TriggerTrunOn and TriggerTrunOff change the style ahead of
 * the actions.
 */
#include "ui/widgets/g_switch_buton.h"

#include "engine/app/log.h"
#include "engine/scene/component_registry.h"

namespace plumora {

void GSwitchButon::Awake() {
  if (!Button) {
    engine::Log::Error("GButton缺少按钮");
    // styled_ stays false here, so the two trigger methods run only the actions.
    return;
  }
  Button->onClick.AddListener(this, [this] { Trigger(); });
  styled_ = true;
}

void GSwitchButon::AddListeners(std::function<void()> _ClickTurnOn, std::function<void()> _ClickTurnOff,
                                bool initState) {
  ClickTrunOn.Subscribe(std::move(_ClickTurnOn));
  ClickTrunOff.Subscribe(std::move(_ClickTurnOff));
  if (initState)
    TriggerTrunOn();
  else
    TriggerTrunOff();
}

void GSwitchButon::Trigger() {
  // The object's own flag is read, so hiding a parent does not change the state.
  if (obj_TurnOn && obj_TurnOn->ActiveSelf())
    TriggerTrunOff();
  else
    TriggerTrunOn();
}

void GSwitchButon::TriggerTrunOn() {
  if (styled_) SetTurnOnStyle();
  ClickTrunOn.Invoke();
}

void GSwitchButon::TriggerTrunOff() {
  if (styled_) SetTurnOffStyle();
  ClickTrunOff.Invoke();
}

void GSwitchButon::SetState(bool isTurnOn) {
  if (isTurnOn)
    SetTurnOnStyle();
  else
    SetTurnOffStyle();
}

void GSwitchButon::SetTurnOnStyle() {
  if (obj_TurnOn) obj_TurnOn->SetActive(true);
  if (obj_TurnOff) obj_TurnOff->SetActive(false);
}

void GSwitchButon::SetTurnOffStyle() {
  if (obj_TurnOn) obj_TurnOn->SetActive(false);
  if (obj_TurnOff) obj_TurnOff->SetActive(true);
}

void GSwitchButon::Register() {
  engine::ComponentRegistry::Global().Register<GSwitchButon>("GSwitchButon", [](engine::ComponentBinder<GSwitchButon>& b) {
    b.Field("obj_TurnOn", &GSwitchButon::obj_TurnOn)
        .Field("obj_TurnOff", &GSwitchButon::obj_TurnOff)
        .Field("Button", &GSwitchButon::Button);
  });
}

}  // namespace plumora
