/*
 * Takes the typed name, strips its spaces and stores it in the global data before the window
 * closes. The button and the back key share one path, Ensure, so both apply the same check.
 */
#include "rank/panel_edit_name.h"

#include <algorithm>

#include "save/global_data_manager.h"
#include "ui/popups/localized.h"
#include "ui/popups/panel_notice.h"
#include "ui/popups/window_parts.h"

namespace plumora {
namespace {

constexpr float kNoticeSeconds = 3;

}  // namespace

std::string Panel_EditName::WithoutSpaces(std::string_view text) {
  std::string name(text);
  // UTF-8 uses the byte 0x20 for the space alone, so no multi-byte character is damaged; "A b "
  // becomes "Ab".
  std::erase(name, ' ');
  return name;
}

void Panel_EditName::OnInitProperty(UIWindowProperty& property) {
  property.windowType = UIWindowType::Popup;
  property.bgMaskMode = UIWindowBgMaskMode::None;
  _showAnimation = FindWindowPart(*this, "tra_animation");
}

void Panel_EditName::OnInit() {
  input_Name = FindWindowPart<engine::InputField>(*this, "input_Name");
}

void Panel_EditName::OnClickCollider(engine::SceneNode& go, std::span<const std::any> /*args*/) {
  if (go.Name() == "btn_Ensure") Ensure();
}

void Panel_EditName::OnAndroidBackDown() { Ensure(); }

void Panel_EditName::Ensure() {
  // A missing input field counts as an empty name and gets the notice too.
  std::string name = WithoutSpaces(input_Name ? input_Name->text() : std::string());
  if (name.empty()) {
    NoticeHelper::ShowNotcie(LocalizedOrKey("Username cannot be empty"), IsStartCoroutine::Yes, kNoticeSeconds);
    return;
  }
  GlobalDataManager::Instance().UserName(name);
  Hide();
}

}  // namespace plumora
