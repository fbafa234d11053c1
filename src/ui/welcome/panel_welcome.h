#pragma once
// The main menu: the front door of the game with the best score, the passed level, the start and
// continue buttons, the row of feature buttons and the two pages (home and shop) behind the tab bar.
//
//   UIManager::Instance().ShowWindow<Panel_Welcome>();
#include <string_view>

#include "ui/ui.h"

namespace plumora {

class Panel_Welcome : public BaseWindow {
 public:
  static std::string_view TypeName() { return "Panel_Welcome"; }
  static std::string_view ResourcePath() { return "UIPrefabs/Welcome/Panel_Welcome"; }
};

}  // namespace plumora
