/*
 * Puts the recommendation text together and shares it when its button is pressed. The text is
 * built anew for each press, so the build settings are read again every time.
 */
#include "services/share/share_script.h"

#include "engine/gui/button.h"
#include "engine/scene/component_registry.h"
#include "services/rating/feedback_mail.h"
#include "services/share/share_sheet_mgr.h"
#include "ui/popups/localized.h"

namespace plumora {

std::string ShareScript::ShareText() {
  return LocalizedOrKey("The best popular game-Plumora,Please download  it:") + " " +
         FeedbackLinks::FromBuildSettings().downloadUrl;
}

// No callback is needed, since the manager shows the outcome itself.
void ShareScript::ShareBtnPress() { ShareSheetMgr::Instance().DoShare(ShareText(), nullptr); }

void ShareScript::Awake() {
  if (auto* button = Node().GetComponent<engine::Button>())
    button->onClick.AddListener(this, [this] { ShareBtnPress(); });
}

void ShareScript::Register() {
  engine::ComponentRegistry::Global().Register<ShareScript>("ShareScript", [](auto&) {});
}

}  // namespace plumora
