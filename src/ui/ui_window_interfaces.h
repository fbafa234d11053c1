#pragma once
// Optional interfaces a window (or a component beneath it) may implement. No window of the game
// uses them today: windows animate themselves from their hooks. The manager still honours them,
// so a window that must hold its show or hide open until its own animation ends can do so.
#include <functional>

#include "ui/ui_window_context_data.h"

namespace plumora {

// A window that plays its own enter and exit animations; the manager finishes the show (unlock,
// OnAfterShow, the caller's callback) or the hide (OnHide, deactivate, AfterHide, callback) only
// when `done` is called.
class IWindowAnimation {
 public:
  virtual ~IWindowAnimation() = default;
  virtual void EnterAnimation(UIWindowContextData* data, std::function<void()> done) = 0;
  virtual void ExitAnimation(UIWindowContextData* data, std::function<void()> done) = 0;
};

// A component beneath a window that wants to hear when the window has been created and placed.
class IWindowInit {
 public:
  virtual ~IWindowInit() = default;
  virtual void OnWindowInitEnd() = 0;
};

}  // namespace plumora
