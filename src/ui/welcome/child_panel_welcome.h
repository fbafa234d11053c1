#pragma once
// The menu's home page: the start, continue and feature buttons. Its buttons belong to the menu
// window, which handles every click, so the page itself has nothing to do.
#include "ui/widgets/child_panel_base.h"

namespace plumora {

class ChildPanel_Welcome : public ChildPanelBase {
 public:
  static void Register();

 protected:
  void OnInit() override {}
  void OnRefresh() override {}
};

}  // namespace plumora
