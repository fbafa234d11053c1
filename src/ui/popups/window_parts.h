#pragma once
// Popups find the parts of their template by name once, when they are created. A part the
// template lacks is an authoring mistake: it is logged with the window's name, and the popup
// carries on without that part instead of failing.
#include <string_view>
#include <type_traits>

#include "engine/app/log.h"
#include "ui/base_window.h"
#include "ui/ui_tools.h"

namespace plumora {

// The node named `name` beneath the window, or its component of type T; null when missing.
template <class T = engine::SceneNode>
T* FindWindowPart(const BaseWindow& window, std::string_view name) {
  engine::SceneNode* node = UITools::FindDeepChild(window.Node(), name);
  T* part = nullptr;
  if constexpr (std::is_same_v<T, engine::SceneNode>)
    part = node;
  else
    part = node ? node->GetComponent<T>() : nullptr;
  if (!part) engine::Log::Error("{}: the window's template has no '{}'", window.WindowName(), name);
  return part;
}

}  // namespace plumora
