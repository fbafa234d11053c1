/*
 * Registers component types by name, for the framework and for the two welcome child panels, on
 * the first call only.
 */
#include "ui/ui_components.h"

#include "engine/anim/animator.h"
#include "engine/scene/component_registry.h"
#include "ui/overdraw_helper.h"
#include "ui/sg_btn_scale.h"
#include "ui/ui_adaptor.h"
#include "ui/welcome/child_panel_shop.h"
#include "ui/welcome/child_panel_welcome.h"

namespace plumora {

void RegisterUiComponents() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::RegisterAnimComponents();
  SG_BtnScale::Register();
  UIAdaptor::Register();
  ChildPanel_Welcome::Register();
  ChildPanel_Shop::Register();
  engine::ComponentRegistry::Global().Register<OverdrawHelper>(
      "OverdrawHelper", [](engine::ComponentBinder<OverdrawHelper>& b) {
        // A pointer to an inherited member has the base class's type, so the cast gives the binder
        // one belonging to OverdrawHelper.
        b.Field("raycastTarget", static_cast<bool OverdrawHelper::*>(&OverdrawHelper::raycastTarget));
      });
}

}  // namespace plumora
