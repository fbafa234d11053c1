/*
 * Looks up the canvas on the window's own node and keeps it; once found, later calls skip the
 * lookup and the warning.
 */
#include "ui/base_window_component.h"

#include "engine/app/log.h"

namespace plumora {

void BaseWindowComponent::CheckComponent(std::string_view windowName) {
  if (!m_PanelCanvas) m_PanelCanvas = Node().GetComponent<engine::Canvas>();
  if (!m_PanelCanvas)
    engine::Log::Warning("{}: the window's template needs a Canvas of its own, with its own sort order", windowName);
}

}  // namespace plumora
