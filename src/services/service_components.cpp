/*
 * Gathers the registration of the three service button components into one call.
 */
#include "services/service_components.h"

#include "services/rating/email_manager.h"
#include "services/screenshot/screen_shot.h"
#include "services/share/share_script.h"

namespace plumora {

void RegisterServiceComponents() {
  EmailManager::Register();
  ScreenShot::Register();
  ShareScript::Register();
}

}  // namespace plumora
