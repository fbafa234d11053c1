#pragma once
// The vocabulary of the window manager: the layers a window lives in (each value is also the
// layer's base drawing order), the background put behind a window, the per-window properties a
// window fills in OnInitProperty, and the identity of a window class.
//
// A window class declares two statics, read through UIWindowClass::Of<W>():
//
//   class Panel_Notice : public BaseWindow {
//    public:
//     static std::string_view TypeName() { return "Panel_Notice"; }
//     static std::string_view ResourcePath() { return "UIPrefabs/Panel_Notice/Panel_Notice"; }
//     ...
//   };
//
// ResourcePath plays the part of the path attribute: a class without it cannot be created, and
// the manager says so in the log.
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/scene/scene_node.h"

namespace plumora {

class BaseWindow;

enum class UIWindowType {
  Bottom = 2,
  Fixed = 10,
  Normal = 100,
  Normal2 = 200,
  Popup = 300,
  Popup2 = 400,
  Top = 600,
  Top2 = 800,
};

// Every layer in declaration order, and its name ("Popup" names the container "PopupRoot").
inline constexpr UIWindowType kAllWindowTypes[] = {
    UIWindowType::Bottom, UIWindowType::Fixed, UIWindowType::Normal, UIWindowType::Normal2,
    UIWindowType::Popup,  UIWindowType::Popup2, UIWindowType::Top,   UIWindowType::Top2,
};
// Empty for a value that is not a layer.
std::string_view WindowTypeName(UIWindowType type);

enum class UIWindowBgMaskMode {
  None = 0,    // no background
  Normal = 1,  // an invisible full-screen click catcher
  Black = 2,   // a black full-screen image at the window's bgMaskAlpha
};

struct UIWindowProperty {
  UIWindowType windowType = UIWindowType::Normal;
  UIWindowBgMaskMode bgMaskMode = UIWindowBgMaskMode::None;
  float bgMaskAlpha = 0.6f;
  // Survives DestroyAllWindow.
  bool dontDestroy = false;
  // Whether the back key may go to this window when it is the topmost. A window that only shows
  // something over the others (the notice strip) lets the key through to the window below it.
  bool takesBackKey = true;
};

// Window identity: the hash code of the class's type, so two classes never share an id.
using WindowId = std::size_t;

// What the manager needs to know of a window class at run time (ShowWindow(type) takes one).
struct UIWindowClass {
  WindowId id = 0;
  std::string_view name;
  // The template path; empty when the class declares none.
  std::string_view resourcePath;
  // The class's component on a cloned template's node, added when the template lacks it.
  BaseWindow& (*getOrAdd)(engine::SceneNode& node) = nullptr;

  template <class W>
  static const UIWindowClass& Of();
};

template <class W>
concept WindowClass = std::derived_from<W, BaseWindow> && requires {
  { W::TypeName() } -> std::convertible_to<std::string_view>;
};

template <class W>
const UIWindowClass& UIWindowClass::Of() {
  static_assert(WindowClass<W>, "a window class derives from BaseWindow and names itself with TypeName()");
  static const UIWindowClass info{
      typeid(W).hash_code(),
      W::TypeName(),
      [] {
        if constexpr (requires {
                        { W::ResourcePath() } -> std::convertible_to<std::string_view>;
                      })
          return std::string_view(W::ResourcePath());
        else
          return std::string_view{};
      }(),
      [](engine::SceneNode& node) -> BaseWindow& {
        if (W* existing = node.GetComponent<W>()) return *existing;
        return node.AddComponent<W>();
      }};
  return info;
}

}  // namespace plumora
