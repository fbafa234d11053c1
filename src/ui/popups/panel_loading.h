#pragma once
// The loading cover shown while the play field is being built: the start-up cover's sky and fruit
// box, our title and a rocking plum, over an invisible catcher that takes every tap meanwhile.
//
//   LoadingHelper::Show();   ...   LoadingHelper::Hide();
#include <string_view>

#include "engine/gui/text.h"
#include "ui/ui.h"

namespace plumora {

class Panel_Loading : public BaseWindow {
 public:
  static std::string_view TypeName() { return "Panel_Loading"; }
  static std::string_view ResourcePath() { return "UIPrefabs/Panel_Loading/Panel_Loading"; }

 protected:
  void OnInitProperty(UIWindowProperty& property) override;
  void OnInit() override;
  void OnRefreshLanguage() override;

 private:
  engine::Ref<engine::Text> txt_Loading;
};

class LoadingHelper {
 public:
  // Showing twice shows once, and one Hide takes it away.
  static void Show();
  static void Hide();
};

}  // namespace plumora
