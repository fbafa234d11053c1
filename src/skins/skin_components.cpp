/*
 * Runs the Register function of five component types in turn, behind a static flag that is set
 * first, so a nested call also returns at once.
 */
#include "skins/skin_components.h"

#include "skins/next_circle_loader.h"
#include "skins/skin_loader_button.h"
#include "skins/skin_loader_shop_button.h"
#include "skins/skin_loader.h"

namespace plumora {

void RegisterSkinComponents() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  SkinLoader::Register();
  NextCircleLoader::Register();
  SkinLoader_Button::Register();
  SkinLoader_ShopButton::Register();
  SkinLoader_ShopButton_Bigger::Register();
}

}  // namespace plumora
