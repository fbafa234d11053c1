#include "ui/welcome/child_panel_shop.h"

#include "engine/scene/component_registry.h"

namespace plumora {

void ChildPanel_Shop::Register() {
  engine::ComponentRegistry::Global().Register<ChildPanel_Shop>("ChildPanel_Shop");
}

}  // namespace plumora
