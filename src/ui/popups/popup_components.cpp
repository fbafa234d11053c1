/*
 * Registers three component types once per run; the flag is set first, so later calls return
 * before reaching the registry.
 */
#include "ui/popups/popup_components.h"

#include "ui/popups/loading_rotate_animation.h"
#include "ui/redpoint/notify_trigger_component.h"
#include "ui/redpoint/redpoint_node.h"

namespace plumora {

void RegisterPopupComponents() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RedpointNode::Register();
  NotifyTriggerComponent::Register();
  Loading_RotateAnimation::Register();
}

}  // namespace plumora
