#include "ui/popups/panel_messagebox.h"

#include "ui/popups/localized.h"
#include "ui/popups/window_parts.h"
#include "ui/ui_animation_helper.h"

namespace plumora {
namespace {

constexpr float kPopSeconds = 0.4f;

}  // namespace

void Panel_Messagebox::OnInitProperty(UIWindowProperty& property) {
  property.windowType = UIWindowType::Popup2;
  property.bgMaskMode = UIWindowBgMaskMode::None;
}

void Panel_Messagebox::OnInit() {
  trans_Msg = FindWindowPart(*this, "trans_Msg");
  txt_Detial = FindWindowPart<engine::Text>(*this, "txt_Detial");
  txt_OK = FindWindowPart<engine::Text>(*this, "txt_OK");
  btn_OK = FindWindowPart<engine::Button>(*this, "btn_OK");
  btn_GrayBack = FindWindowPart<engine::Button>(*this, "btn_GrayBack");
  if (btn_GrayBack) btn_GrayBack->onClick.AddListener(this, [this] { PopOutAndHide(); });
}

void Panel_Messagebox::OnRefreshLanguage() {
  if (txt_OK) txt_OK->SetText(LocalizedOrKey("OK"));
}

void Panel_Messagebox::SetData_MSG(std::string detial, std::function<void()> callBack_OK) {
  if (trans_Msg) UIAnimationHelper::UIScaleAnimation_Open(*trans_Msg, {}, kPopSeconds, 0.3f, 1);
  if (txt_Detial) txt_Detial->SetText(std::move(detial));
  if (!btn_OK) return;
  btn_OK->onClick.RemoveAllListeners();
  btn_OK->onClick.AddListener(this, [this, callBack_OK = std::move(callBack_OK)] {
    // A second tap while the box pops out would answer the question twice (a purchase confirmed
    // again, with the gold already spent, opened the gold shop).
    if (trans_Msg && UIAnimationHelper::IsHiding(*trans_Msg)) return;
    if (callBack_OK) callBack_OK();
    PopOutAndHide();
  });
}

// The player backs out of the question, as with a tap beside the box.
void Panel_Messagebox::OnAndroidBackDown() { PopOutAndHide(); }

void Panel_Messagebox::PopOutAndHide() {
  if (!trans_Msg) {
    Hide();
    return;
  }
  UIAnimationHelper::UIScaleAnimation_Hide(*trans_Msg, [this] { Hide(); }, kPopSeconds, 1, 0.2f);
}

void MessageBoxHealper::Show_OneButtonMSGBos(std::string detial, std::function<void()> callBack_OK) {
  if (Panel_Messagebox* box = UIManager::Instance().ShowWindow<Panel_Messagebox>())
    box->SetData_MSG(std::move(detial), std::move(callBack_OK));
}

}  // namespace plumora
