#include "ui/popups/panel_notice.h"

#include <algorithm>

#include "ui/popups/localized.h"
#include "ui/popups/window_parts.h"

namespace plumora {

void Panel_Notice::OnInitProperty(UIWindowProperty& property) {
  property.windowType = UIWindowType::Top;
  property.bgMaskMode = UIWindowBgMaskMode::None;
  // The strip stays shown for the rest of the run; it must not keep the back key from the popups.
  property.takesBackKey = false;
}

void Panel_Notice::OnInit() {
  rect_notice = FindWindowPart(*this, "rect_notice");
  lb_notice = FindWindowPart<engine::Text>(*this, "lb_notice");
}

void Panel_Notice::__ShowNotice(const std::string& text, IsStartCoroutine isStartCoroutine, float time) {
  if (text.empty() || !rect_notice || !lb_notice) return;
  lb_notice->SetText(text);
  rect_notice->SetActive(true);
  // A text wider than the screen keeps the strip on screen and shrinks onto it (the label fits
  // itself to its rect), rather than running off both edges.
  float widest = std::max(kMinWidth, Node().RectSize().x - kScreenMargin);
  float width = std::clamp(lb_notice->preferredWidth() + kTextPadding, kMinWidth, widest);
  rect_notice->SetSize({width, rect_notice->RectSize().y});
  if (isStartCoroutine == IsStartCoroutine::No) return;
  hideTask_.Stop();
  hideTask_ = engine::TaskScheduler::Current().Start(HideNoticeAfter(time), this);
}

engine::Task<> Panel_Notice::HideNoticeAfter(float time) {
  co_await engine::Wait::Seconds(time);
  if (rect_notice) rect_notice->SetActive(false);
}

void NoticeHelper::ShowNotcie(const std::string& text, IsStartCoroutine isStartCoroutine, float time) {
  UIManager& manager = UIManager::Instance();
  if (!m_window) m_window = manager.PreLoadWindow<Panel_Notice>();
  if (!m_window) return;
  if (!manager.IsWindowShown<Panel_Notice>()) manager.ShowWindow<Panel_Notice>();
  m_window->__ShowNotice(text, isStartCoroutine, time);
}

void NoticeHelper::ShowAdNotReady() { ShowNotcie(LocalizedOrKey("Video not ready"), IsStartCoroutine::Yes, 3); }

}  // namespace plumora
