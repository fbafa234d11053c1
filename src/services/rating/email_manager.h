#pragma once
// The feedback buttons of a layout: one composes the feedback mail, the other opens the game's
// page in the phone's store app. The template names the two buttons; either may be left out.
#include <string>

#include "engine/gui/button.h"
#include "engine/scene/component.h"

namespace plumora {

class EmailManager : public engine::Component {
 public:
  engine::Ref<engine::Button> btn_SendEmail;
  engine::Ref<engine::Button> btn_Market;

  // From the build settings when the component wakes.
  std::string emailaddres;
  std::string appid;

  void SendEmail_OP();
  void openAPPinMarket();
  // "market://details?id=" and the escaped store identifier.
  static std::string MarketUrl(std::string_view appid);

  static void Register();

 private:
  void Awake() override;

  std::string gameName_;
};

}  // namespace plumora
