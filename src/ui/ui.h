#pragma once
// The screen framework: every screen and popup of the game is a window class derived from
// BaseWindow, shown, hidden and destroyed by class through UIManager.
//
//   class Panel_Notice : public BaseWindow {
//    public:
//     static std::string_view TypeName() { return "Panel_Notice"; }
//     static std::string_view ResourcePath() { return "UIPrefabs/Panel_Notice/Panel_Notice"; }
//    protected:
//     void OnInitProperty(UIWindowProperty& p) override { p.windowType = UIWindowType::Top; }
//     void OnClickCollider(engine::SceneNode& go, std::span<const std::any>) override {
//       if (go.Name() == "btn_close") Hide();
//     }
//   };
//
//   UIManager::Instance().ShowWindow<Panel_Notice>();
#include "ui/base_window.h"
#include "ui/ui_manager.h"
#include "ui/ui_window_context_data.h"
#include "ui/ui_window_types.h"
