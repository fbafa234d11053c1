#pragma once
// The skin-set album: one radio button per interface skin set of the skin-set configuration,
// the chosen one marked; choosing one stores it as the player's set.
#include <string_view>
#include <vector>

#include "ui/ui.h"
#include "ui/widgets/g_radio_button.h"

namespace plumora {

class Panel_WatermelonAltasSetting : public BaseWindow {
 public:
  static std::string_view TypeName() { return "Panel_WatermelonAltasSetting"; }
  static std::string_view ResourcePath() {
    return "UIPrefabs/Panel_WatermelonAltasSetting/Panel_WatermelonAltasSetting";
  }

  // The set buttons in configuration order.
  const std::vector<engine::Ref<GRadioButton>>& Buttons() const { return buttons_; }

 protected:
  void OnInitProperty(UIWindowProperty& property) override;
  void OnInit() override;
  void OnAfterShow(UIWindowContextData* data) override;
  void OnClickCollider(engine::SceneNode& go, std::span<const std::any> args) override;
  void OnAndroidBackDown() override;

 private:
  engine::Ref<engine::SceneNode> tra_SafeArea;
  std::vector<engine::Ref<GRadioButton>> buttons_;
};

}  // namespace plumora
