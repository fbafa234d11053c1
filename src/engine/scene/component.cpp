/*
 * Moves a component through its lifecycle, with flags that keep a repeated awake, enable or
 * disable request from running its hook again.
 */
#include "engine/scene/component.h"

#include "engine/scene/scene.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (IsAlive()) node_->GetScene().TouchActivity();
  if (!IsAlive() || !node_->ActiveInHierarchy()) return;
  if (enabled)
    RunEnable();
  else
    RunDisable();
}

bool Component::IsActiveAndEnabled() const {
  return IsAlive() && enabled_ && node_->IsAlive() && node_->ActiveInHierarchy();
}

void Component::RunAwake() {
  if (awoken_) return;
  awoken_ = true;
  Awake();
}

void Component::RunEnable() {
  if (!awoken_ || !enabled_ || enableCalled_ || !IsAlive()) return;
  enableCalled_ = true;
  OnEnable();
  if (!started_) node_->GetScene().QueueStart(*this);
}

void Component::RunDisable() {
  if (!enableCalled_) return;
  // Cleared before the hook, so a disable requested from inside OnDisable returns at once.
  enableCalled_ = false;
  OnDisable();
}

void Component::RunDestroy() {
  // OnDisable comes before OnDestroy; a component that never awoke gets neither.
  RunDisable();
  if (awoken_) OnDestroy();
}

}  // namespace engine
