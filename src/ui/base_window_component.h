#pragma once
// The bottom of a window's class chain: the window's own drawing canvas, without which the window
// cannot be given a drawing order of its own. Our event system hit-tests every canvas, so there is
// no separate hit-test component to look up or add.
#include "engine/gui/canvas.h"
#include "engine/scene/component.h"

namespace plumora {

class BaseWindowComponent : public engine::Component {
 public:
  engine::Canvas* panelCanvas() const { return m_PanelCanvas.Get(); }

 protected:
  BaseWindowComponent() = default;

  // Takes the canvas of the window's own node; a template without one gets a warning naming the
  // window class, and the window then draws in its parent's order.
  void CheckComponent(std::string_view windowName);

  engine::Ref<engine::Canvas> m_PanelCanvas;
};

}  // namespace plumora
