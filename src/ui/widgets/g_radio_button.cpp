/*
 * Turns pointer events and the Click calls into one selection path, Select, which makes the
 * group's previous button leave, records this one in the group and then styles or runs it. The
 * group's `last` decides whether a repeated click is ignored; isSelected merely follows the style.
 * The press animation is separate: a task scales the node and touches no selection state.
 */
#include "ui/widgets/g_radio_button.h"

#include "engine/scene/component_registry.h"
#include "engine/task/wait.h"

namespace plumora {
namespace {

constexpr int kPressFrames = 5;
constexpr float kPressStep = 0.02f;  // scale per frame: 1 down to 0.9 and back

// The parts are optional: an unset one is skipped.
void Show(const engine::Ref<engine::SceneNode>& node, bool shown) {
  if (node) node->SetActive(shown);
}

}  // namespace

void GRadioButton::Awake() {
  if (isAwakeInit) Init();
}

void GRadioButton::Init() {
  transform_ = &Node();
  styled_ = true;
  Show(disTrans, true);
  Show(clickTrans, false);
}

void GRadioButton::RunSelected() {
  if (styled_) SetSelected();
  onSelected.Invoke();
}

void GRadioButton::RunExit() {
  if (styled_) SetExit();
  onExit.Invoke();
}

void GRadioButton::Select(Selection selection, WhenSelected whenSelected) {
  if (GRadioButtonLoader* group = gRadioButtonLoader.Get()) {
    if (group->last == this && whenSelected == WhenSelected::Ignore) return;
    // After Click_Force on the selected button `previous` is this button, so its own onExit runs
    // before onSelected runs again. `last` moves on only afterwards, so onExit listeners still
    // find the old button there.
    if (GRadioButton* previous = group->last.Get()) previous->RunExit();
    group->last = this;
  }
  // StyleOnly changes the look even before Init, because SetSelected does not check styled_.
  if (selection == Selection::RunActions)
    RunSelected();
  else
    SetSelected();
}

void GRadioButton::Click() { Select(Selection::RunActions, WhenSelected::Ignore); }

void GRadioButton::Click_NoOnSelectedAction() { Select(Selection::StyleOnly, WhenSelected::Ignore); }

void GRadioButton::Click_Force() { Select(Selection::RunActions, WhenSelected::RunAgain); }

void GRadioButton::SetSelected() {
  Show(disTrans, false);
  Show(clickTrans, true);
  isSelected = true;
}

void GRadioButton::SetExit() {
  Show(disTrans, true);
  Show(clickTrans, false);
  isSelected = false;
}

void GRadioButton::ReFresh() {
  // Sets the style directly, so onExit does not run.
  SetExit();
  Show(grayMask, false);
  if (GRadioButtonLoader* group = gRadioButtonLoader.Get()) group->Refresh();
}

void GRadioButton::RemoveAllAction() {
  onSelected = {};
  onExit = {};
  styled_ = true;
}

void GRadioButton::OnPointerClick(engine::PointerEventData&) {
  if (interactable) Click();
}

void GRadioButton::OnPointerEnter(engine::PointerEventData&) {
  if (interactable) Show(grayMask, true);
}

void GRadioButton::OnPointerExit(engine::PointerEventData&) {
  if (interactable) Show(grayMask, false);
}

void GRadioButton::OnPointerDown(engine::PointerEventData&) {
  if (interactable && isAni) PlayPress(1, -kPressStep);
}

void GRadioButton::OnPointerUp(engine::PointerEventData&) {
  // The grow starts at 1 - 5 * 0.02 = 0.9, where a full shrink ends; a release before the fifth
  // frame jumps to 0.9 first.
  if (interactable && isAni) PlayPress(1 - kPressFrames * kPressStep, kPressStep);
}

void GRadioButton::PlayPress(float from, float step) {
  // Two press tasks at once would both write the scale, so the running one is stopped first.
  press_.Stop();
  if (!transform_) transform_ = &Node();
  transform_->SetLocalScale({from, from, from});
  press_ = engine::TaskScheduler::Current().Start(PressAnimation(from, step), this);
}

engine::Task<> GRadioButton::PressAnimation(float from, float step) {
  for (int frame = 1; frame <= kPressFrames; ++frame) {
    co_await engine::Wait::Frames(1);
    // Computed from the start value, not from the current scale: a press gives 0.98, 0.96, 0.94,
    // 0.92, 0.9.
    float scale = from + step * static_cast<float>(frame);
    transform_->SetLocalScale({scale, scale, scale});
  }
}

void GRadioButton::Register() {
  auto& registry = engine::ComponentRegistry::Global();
  registry.Register<GRadioButtonLoader>("GRadioButtonLoader");
  registry.Register<GRadioButton>("GRadioButton", [](engine::ComponentBinder<GRadioButton>& b) {
    b.Field("gRadioButtonLoader", &GRadioButton::gRadioButtonLoader)
        .Field("clickTrans", &GRadioButton::clickTrans)
        .Field("disTrans", &GRadioButton::disTrans)
        .Field("grayMask", &GRadioButton::grayMask)
        .Field("interactable", &GRadioButton::interactable)
        .Field("isAni", &GRadioButton::isAni)
        .Field("isSelected", &GRadioButton::isSelected)
        .Field("isAwakeInit", &GRadioButton::isAwakeInit);
  });
}

}  // namespace plumora
