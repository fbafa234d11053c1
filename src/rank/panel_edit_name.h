#pragma once
// The name dialog: the player types the name shown on the leaderboards (an input method's text
// included) and confirms with btn_Ensure. Spaces are dropped; a name that is nothing but spaces
// is refused with a notice and the dialog stays open. The back key confirms as btn_Ensure does:
// the leaderboards need a name, so back cannot dismiss the dialog without one, and the notice
// says why it stays.
//
//   UIManager::Instance().ShowWindow<Panel_EditName>();
#include <string>
#include <string_view>

#include "engine/gui/input_field.h"
#include "ui/ui.h"

namespace plumora {

class Panel_EditName : public BaseWindow {
 public:
  static std::string_view TypeName() { return "Panel_EditName"; }
  static std::string_view ResourcePath() { return "UIPrefabs/Panel_EditName/Panel_EditName"; }

  // `text` without its U+0020 spaces; other white space stays.
  static std::string WithoutSpaces(std::string_view text);

 protected:
  void OnInitProperty(UIWindowProperty& property) override;
  void OnInit() override;
  void OnClickCollider(engine::SceneNode& go, std::span<const std::any> args) override;
  void OnAndroidBackDown() override;

 private:
  void Ensure();

  engine::Ref<engine::InputField> input_Name;
};

}  // namespace plumora
