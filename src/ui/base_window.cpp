/*
 * Keeps a window's shown and lock flags in step with the hooks the manager calls, and turns button
 * and background taps into virtual calls. Hide and Close go back through the manager, which then
 * calls BeforeHide and AfterHide here. Button clicks pass through one dispatcher, whose short
 * block is shared by all windows.
 */
#include "ui/base_window.h"

#include <cmath>
#include <cstdint>

#include "core/delayed_action_runner.h"
#include "engine/gui/button.h"
#include "engine/gui/input.h"
#include "engine/gui/screen.h"
#include "ui/ui_event_listener.h"
#include "ui/ui_manager.h"

namespace plumora {
namespace {

// Which click last set touchQuick: only the clear scheduled by the latest click may lift it, so
// clicks stay blocked until 0.1 s after the most recent one, not after the first of a burst.
uint64_t lastClickStamp = 0;

}  // namespace

void BaseWindow::Hide(Animate animate) {
  if (UIManager* manager = UIManager::InstanceNotAutoCreate()) manager->HideWindow(this, animate);
}

void BaseWindow::Hide(std::function<void()> onComplete) {
  if (UIManager* manager = UIManager::InstanceNotAutoCreate()) manager->HideWindow(this, std::move(onComplete));
}

void BaseWindow::Close(Animate animate) {
  UIManager* manager = UIManager::InstanceNotAutoCreate();
  if (!manager) return;
  if (animate == Animate::No) {
    manager->DestroyWindow(this);
    return;
  }
  // The window may be gone when the hide completes; the Ref then gives null and DestroyWindow
  // ignores it. If the manager refuses the hide (not shown, or locked), the callback does not run
  // and the window stays.
  engine::Ref<BaseWindow> self(this);
  manager->HideWindow(this, [self] {
    if (UIManager* m = UIManager::InstanceNotAutoCreate()) m->DestroyWindow(self.Get());
  });
}

void BaseWindow::SetWindowAlpha(float alpha) {
  if (engine::Image* image = BgAlphaObj()) image->color = {0, 0, 0, alpha};
}

engine::Image* BaseWindow::BgAlphaObj() {
  if (!m_BgAlphaObj && m_BgMaskObj) m_BgAlphaObj = m_BgMaskObj->GetComponent<engine::Image>();
  return m_BgAlphaObj.Get();
}

void BaseWindow::OpeniPhoneX(engine::SceneNode& rect, AdaptBottom adapterBottom) {
  float inset = static_cast<float>(engine::Screen::height()) - engine::Screen::safeArea().yMax();
  // Also refuses NaN: a device that reports no safe area keeps its layout.
  if (!(inset > 0)) return;
  // A height of 2400 with a safe top at 2340 gives 60; a safe top at 2280 gives 120, cut to 98.
  inset = std::min(inset, kMaxSafeAreaTop);
  rect.SetOffsetMax({0, -inset});
  if (adapterBottom == AdaptBottom::Yes) rect.SetOffsetMin({0, EdidtorSafeAreaY});
}

void BaseWindow::Init(std::string_view windowName) {
  // Only a view is stored, so the characters must outlive the window.
  m_WindowName = windowName;
  m_MinPanelDepth = 1;
  CheckComponent(windowName);
  OnInitProperty(m_WindowProperty);
  OnInit();
  OnRefreshLanguage();
}

void BaseWindow::AfterAddBgMask(engine::SceneNode& bg) {
  if (m_BgMaskObj && m_BgMaskObj.Get() != &bg) engine::Destroy(*m_BgMaskObj);
  m_BgMaskObj = &bg;
  m_BgAlphaObj.Reset();
  // Assigned rather than added, so attaching the same background again does not stack handlers.
  // These taps respect the lock but not touchQuick.
  UIEventListener::Get(&bg)->onClick = [this](engine::SceneNode&, engine::PointerEventData&) {
    if (!m_IsLock) OnClickBgMask();
  };
  OnAddBgMask(bg);
}

void BaseWindow::BeforeShow(UIWindowContextData* data) {
  OnBeforeShow(data);
  m_IsShown = true;
  m_IsLock = true;
  // Starts the pop without waiting for it; AfterShow lifts the lock independently.
  if (_showAnimation) OnInitWithAnimation(_showAnimation, kOpenStartScale, kOpenSeconds);
}

void BaseWindow::AfterShow(UIWindowContextData* data) {
  m_IsLock = false;
  OnAfterShow(data);
}

void BaseWindow::BeforeHide(UIWindowContextData* data) {
  OnBeforeHide(data);
  m_IsLock = true;
}

void BaseWindow::AfterHide(UIWindowContextData* data) {
  m_IsShown = false;
  m_IsLock = false;
  OnAfterHide(data);
}

void BaseWindow::InputKeyUpdate() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) OnAndroidBackDown();
  OnInputKeyUpdate();
}

void BaseWindow::Start() {
  // Wires the buttons that exist now, inactive ones included; those that OnStart adds are not
  // covered.
  RegisterButtons();
  OnStart();
}

void BaseWindow::RegisterButtons() {
  for (engine::Button* button : Node().GetComponentsInChildren<engine::Button>(engine::IncludeInactive::Yes)) {
    engine::Ref<engine::SceneNode> go(&button->Node());
    button->onClick.AddListener(this, [this, go] {
      if (go) DispatchClick(*go);
    });
  }
}

void BaseWindow::DispatchClick(engine::SceneNode& button) {
  // Ignored clicks take a stamp too and so extend the block. With clicks at 0.00 and 0.06 s, the
  // first timer finds stamp 1 against 2 and does nothing; the second clears the flag at 0.16 s.
  uint64_t stamp = ++lastClickStamp;
  DelayedActionRunner::Instance().DelayDoAction(touchDelay, [stamp] {
    if (stamp == lastClickStamp) touchQuick = false;
  });
  if (!m_IsLock && !touchQuick) OnClickCollider(button, {});
  touchQuick = true;
}

}  // namespace plumora
