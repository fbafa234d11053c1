#include "ui/popups/panel_waiting.h"

#include "engine/app/log.h"
#include "ui/popups/window_parts.h"

namespace plumora {

void Panel_Waiting::OnInitProperty(UIWindowProperty& property) {
  property.windowType = UIWindowType::Top2;
  property.bgMaskMode = UIWindowBgMaskMode::Normal;
}

void Panel_Waiting::OnInit() { img_Circle = FindWindowPart(*this, "img_Circle"); }

void Panel_Waiting::OnUpdate() {
  // Turned per frame rather than per second, so a stalled frame loop shows as a stalled circle.
  if (img_Circle) img_Circle->SetLocalRotation(img_Circle->LocalRotation() - speed);
}

void WaitingHelper::Show() {
  engine::Log::Info("show loading");
  UIManager::Instance().ShowWindow<Panel_Waiting>();
}

void WaitingHelper::Hide() {
  engine::Log::Info("hide loading");
  UIManager::Instance().HideWindow<Panel_Waiting>(Animate::Yes);
}

}  // namespace plumora
