#pragma once
// Popups find the parts of their template by name once, when they are created. A part the
// template lacks is an authoring mistake: it is logged with the window's name, and the popup
// carries on without that part instead of failing. Pooled cells and buttons find theirs the same
// way below their own node.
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

// The node named `name` below `root`, or its component of type T, into `part`; empty when missing.
template <class T>
void FindPart(const engine::SceneNode& root, engine::Ref<T>& part, std::string_view name) {
  engine::SceneNode* node = root.FindDescendant(name);
  if constexpr (std::is_same_v<T, engine::SceneNode>)
    part = node;
  else
    part = node ? node->template GetComponent<T>() : nullptr;
}

// Shrinks the popup's panel away (the closing scale of every popup), then hides the window; at
// once without a panel.
void PopOutAndHide(BaseWindow& window, engine::SceneNode* panel);

}  // namespace plumora
