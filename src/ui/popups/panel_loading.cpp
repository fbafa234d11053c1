/*
 * Shows and hides the loading cover by its type through the window manager, so callers hold no
 * pointer to it.
 */
#include "ui/popups/panel_loading.h"

#include "engine/app/log.h"
#include "ui/popups/localized.h"
#include "ui/popups/window_parts.h"

namespace plumora {

void Panel_Loading::OnInitProperty(UIWindowProperty& property) {
  property.windowType = UIWindowType::Top2;
  property.bgMaskMode = UIWindowBgMaskMode::Normal;
}

void Panel_Loading::OnInit() { txt_Loading = FindWindowPart<engine::Text>(*this, "txt_Loading"); }

void Panel_Loading::OnRefreshLanguage() {
  // The label is empty when the template lacks it; the cover then still opens, only without this
  // text.
  if (txt_Loading) txt_Loading->SetText(LocalizedOrKey("Loading..."));
}

void LoadingHelper::Show() {
  engine::Log::Info("show loading");
  UIManager::Instance().ShowWindow<Panel_Loading>();
}

void LoadingHelper::Hide() {
  engine::Log::Info("hide loading");
  UIManager::Instance().HideWindow<Panel_Loading>(Animate::Yes);
}

}  // namespace plumora
