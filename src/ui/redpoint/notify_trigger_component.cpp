/*
 * Binds ItemType by name, so a template chooses which counter the component's methods change.
 */
#include "ui/redpoint/notify_trigger_component.h"

#include "engine/scene/component_registry.h"

namespace plumora {

void NotifyTriggerComponent::Register() {
  engine::ComponentRegistry::Global().Register<NotifyTriggerComponent>(
      "NotifyTriggerComponent", [](engine::ComponentBinder<NotifyTriggerComponent>& b) {
        b.Field("ItemType", &NotifyTriggerComponent::ItemType);
      });
}

}  // namespace plumora
