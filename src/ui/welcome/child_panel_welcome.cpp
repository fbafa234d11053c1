/*
 * Registers the home page component under its class name, nothing more.
 */
#include "ui/welcome/child_panel_welcome.h"

#include "engine/scene/component_registry.h"

namespace plumora {

void ChildPanel_Welcome::Register() {
  engine::ComponentRegistry::Global().Register<ChildPanel_Welcome>("ChildPanel_Welcome");
}

}  // namespace plumora
