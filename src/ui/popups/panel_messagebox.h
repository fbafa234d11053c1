#pragma once
// The one-button message box: a board with a text and an OK button over a grey back. It pops in
// when given its message and pops out before it hides. OK calls the caller's action at once, while
// the box is still closing, and only once; the grey back and the back key close the box without it. The box is reused: a new
// message while it is open only replaces the text and the OK action.
//
//   MessageBoxHealper::Show_OneButtonMSGBos(LocalizedOrKey("Not enough gold"), [] { ... });
#include <functional>
#include <string>
#include <string_view>

#include "engine/gui/button.h"
#include "engine/gui/text.h"
#include "ui/ui.h"

namespace plumora {

class Panel_Messagebox : public BaseWindow {
 public:
  static std::string_view TypeName() { return "Panel_Messagebox"; }
  static std::string_view ResourcePath() { return "UIPrefabs/Panel_Messagebox/Panel_Messagebox"; }

  // Pops the box in, shows `detial` and makes OK run `callBack_OK` (when given) and close the box.
  void SetData_MSG(std::string detial, std::function<void()> callBack_OK);

 protected:
  void OnInitProperty(UIWindowProperty& property) override;
  void OnInit() override;
  void OnRefreshLanguage() override;
  void OnAndroidBackDown() override;

 private:
  // Shrinks the box away, then hides the window.
  void PopOutAndHide();

  engine::Ref<engine::SceneNode> trans_Msg;
  engine::Ref<engine::Text> txt_Detial;
  engine::Ref<engine::Text> txt_OK;
  engine::Ref<engine::Button> btn_OK;
  engine::Ref<engine::Button> btn_GrayBack;
};

class MessageBoxHealper {
 public:
  static void Show_OneButtonMSGBos(std::string detial, std::function<void()> callBack_OK);
};

}  // namespace plumora
