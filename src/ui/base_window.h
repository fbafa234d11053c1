#pragma once
// The base of every window. A window overrides the hooks it needs; the window manager and the
// engine call them in this order:
//
//   creation     OnAwake (the engine, as soon as the cloned template is active)
//   Init         OnInitProperty, OnInit, OnRefreshLanguage        (the manager, once)
//   InitEnd      OnInitEnd                                        (placed in its layer, registered)
//   show props   OnAddBgMask(bg)                                  (when a background is attached)
//   show         OnBeforeShow, [open animation], OnShow, OnAfterShow
//   first frame  buttons registered, then OnStart
//   every frame  OnUpdate, OnLateUpdate; the top window also OnAndroidBackDown (back key went
//                down this frame) and OnInputKeyUpdate
//   hide         OnBeforeHide, OnHide, OnAfterHide
//   destruction  OnDestroyWindow
//
// The window is locked from BeforeShow to AfterShow and from BeforeHide to AfterHide: it is then
// neither shown nor hidden again and its buttons do nothing. Every button beneath the window
// reaches OnClickCollider, where the window tells them apart by name ("btn_ok"). After any click
// dispatched by any window, clicks everywhere are ignored until 0.1 s after the latest click.
#include <any>
#include <functional>
#include <span>
#include <string_view>

#include "engine/gui/image.h"
#include "ui/base_ui_tween.h"
#include "ui/ui_window_context_data.h"
#include "ui/ui_window_types.h"

namespace plumora {

enum class Animate { No, Yes };
// Whether the safe-area adaptation also lifts the rect's bottom edge.
enum class AdaptBottom { No, Yes };

class BaseWindow : public BaseUITween {
 public:
  // A click was dispatched less than touchDelay ago; shared by all windows.
  static inline bool touchQuick = false;
  static constexpr float touchDelay = 0.1f;
  // The bottom inset of the safe-area adaptation, in canvas units.
  static constexpr float EdidtorSafeAreaY = 88;
  // The top inset never exceeds this, in canvas units.
  static constexpr float kMaxSafeAreaTop = 98;

  // Hide or close this window through the manager; nothing when there is no manager.
  void Hide() { Hide(Animate::Yes); }
  void Hide(Animate animate);
  void Hide(std::function<void()> onComplete);
  // Without animation the window is destroyed at once; with it, hidden and destroyed afterwards.
  void Close(Animate animate);

  void Lock() { m_IsLock = true; }
  void UnLock() { m_IsLock = false; }
  // The background image's colour becomes black at `alpha`; nothing without a background image.
  void SetWindowAlpha(float alpha);
  // Moves `rect`'s top edge below the device's notch (at most 98 units), and with AdaptBottom::Yes
  // lifts its bottom edge by 88 units. Nothing changes on a screen without a top inset.
  void OpeniPhoneX(engine::SceneNode& rect, AdaptBottom adapterBottom);

  const UIWindowProperty& WindowProperty() const { return m_WindowProperty; }
  bool IsShown() const { return m_IsShown; }
  bool IsLock() const { return m_IsLock; }
  bool HasColliderBg() const { return static_cast<bool>(m_BgMaskObj); }
  engine::SceneNode* BgMaskObj() const { return m_BgMaskObj.Get(); }
  // The background's image, looked up on first use; null without a background.
  engine::Image* BgAlphaObj();
  // The lowest drawing order of the window's canvases; 1 until the manager places the window.
  int MinPanelDepth() const { return m_MinPanelDepth; }
  // The class name the window was created under.
  std::string_view WindowName() const { return m_WindowName; }

 protected:
  BaseWindow() = default;

  // Every window sets at least its layer here; a window with the built-in animation also sets
  // `_showAnimation`.
  virtual void OnInitProperty(UIWindowProperty& property) = 0;
  virtual void OnInit() {}
  virtual void OnInitEnd() {}
  virtual void OnAddBgMask(engine::SceneNode& /*bg*/) {}
  virtual void OnBeforeShow(UIWindowContextData* /*data*/) {}
  virtual void OnShow(UIWindowContextData* /*data*/) {}
  virtual void OnAfterShow(UIWindowContextData* /*data*/) {}
  virtual void OnBeforeHide(UIWindowContextData* /*data*/) {}
  virtual void OnHide(UIWindowContextData* /*data*/) {}
  virtual void OnAfterHide(UIWindowContextData* /*data*/) {}
  // `go` is the clicked button's node; `args` is empty.
  virtual void OnClickCollider(engine::SceneNode& /*go*/, std::span<const std::any> /*args*/) {}
  virtual void OnClickBgMask() {}
  virtual void OnResetWindow() {}
  virtual void OnRefreshLanguage() {}
  virtual void OnInputKeyUpdate() {}
  virtual void OnAndroidBackDown() {}
  virtual void OnAwake() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnDestroyWindow() {}

 private:
  friend class BaseUIManagerCore;

  // --- called by the manager, in the order of the class comment
  void Init(std::string_view windowName);
  void InitEnd() { OnInitEnd(); }
  void AfterAddBgMask(engine::SceneNode& bg);
  void BeforeShow(UIWindowContextData* data);
  void _Internal_OnShow(UIWindowContextData* data) { OnShow(data); }
  void AfterShow(UIWindowContextData* data);
  void BeforeHide(UIWindowContextData* data);
  void _Internal_OnHide(UIWindowContextData* data) { OnHide(data); }
  void AfterHide(UIWindowContextData* data);
  void ResetWindow() { OnResetWindow(); }
  void RefreshLanguage() { OnRefreshLanguage(); }
  void InputKeyUpdate();
  void SetMinPanelDepth(int depth) { m_MinPanelDepth = depth; }

  // --- engine callbacks
  void Awake() final { OnAwake(); }
  void Start() final;
  void Update() final { OnUpdate(); }
  void LateUpdate() final { OnLateUpdate(); }
  void OnDestroy() final { OnDestroyWindow(); }

  void RegisterButtons();
  void DispatchClick(engine::SceneNode& button);

  UIWindowProperty m_WindowProperty;
  std::string_view m_WindowName;
  bool m_IsShown = false;
  bool m_IsLock = false;
  engine::Ref<engine::SceneNode> m_BgMaskObj;
  engine::Ref<engine::Image> m_BgAlphaObj;
  int m_MinPanelDepth = 1;
};

}  // namespace plumora
