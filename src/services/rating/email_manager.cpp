/*
 * Wires the two optional feedback buttons to the platform's URL opener. Awake copies the addresses
 * and names from the build settings once, and the presses later work from those copies.
 */
#include "services/rating/email_manager.h"

#include "engine/platform/open_url.h"
#include "engine/scene/component_registry.h"
#include "services/rating/feedback_mail.h"

namespace plumora {

void EmailManager::Awake() {
  FeedbackLinks links = FeedbackLinks::FromBuildSettings();
  emailaddres = links.emailaddres;
  appid = links.packageId;
  gameName_ = links.gameName;
  if (btn_SendEmail) btn_SendEmail->onClick.AddListener(this, [this] { SendEmail_OP(); });
  if (btn_Market) btn_Market->onClick.AddListener(this, [this] { openAPPinMarket(); });
}

// The namespace qualifier selects the free function; the bare name would find this member, which
// takes no arguments, and fail to compile.
void EmailManager::SendEmail_OP() { plumora::SendEmail_OP(emailaddres, gameName_); }

std::string EmailManager::MarketUrl(std::string_view appid) { return "market://details?id=" + MyEscapeURL(appid); }

void EmailManager::openAPPinMarket() { engine::OpenUrl(MarketUrl(appid)); }

void EmailManager::Register() {
  engine::ComponentRegistry::Global().Register<EmailManager>("EmailManager", [](auto& b) {
    b.Field("btn_SendEmail", &EmailManager::btn_SendEmail).Field("btn_Market", &EmailManager::btn_Market);
  });
}

}  // namespace plumora
