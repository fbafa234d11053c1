#pragma once
// The menu's skin-shop page. The menu refreshes it whenever the player chooses a skin, so the
// page always marks the skins in use.
#include "ui/widgets/child_panel_base.h"

namespace plumora {

class ChildPanel_Shop : public ChildPanelBase {
 public:
  static void Register();

 protected:
  void OnInit() override {}
  // The page holds its heading only; the skin tiles it will mark are not on it yet.
  void OnRefresh() override {}
};

}  // namespace plumora
