#pragma once
// The menu's skin-shop page: three tabs (fruits, backgrounds, others) over their pages. The menu
// refreshes it whenever the player chooses a skin, so the tiles always show the skins in use.
#include "ui/widgets/child_panel_base.h"
#include "ui/widgets/g_radio_button.h"

namespace plumora {

class ChildPanel_Shop_Tiles;
class ChildPanel_Shop_BG;

class ChildPanel_Shop : public ChildPanelBase {
 public:
  static void Register();

 protected:
  void OnInit() override;
  // The fruit and other pages; the background page keeps its buttons, which follow choices
  // themselves.
  void OnRefresh() override;

 private:
  // The tab shows and refreshes its page and reports it while selected; the page hides once
  // another tab is.
  void BindTab(GRadioButton* tab, ChildPanelBase* page, void (*report)());

  engine::Ref<GRadioButton> btn_WatermelonSkin;
  engine::Ref<GRadioButton> btn_Bg;
  engine::Ref<GRadioButton> btn_Other;
  engine::Ref<ChildPanel_Shop_Tiles> childPanel_Shop_WatermelonSkin;
  engine::Ref<ChildPanel_Shop_BG> childPanel_Shop_BG;
  engine::Ref<ChildPanel_Shop_Tiles> childPanel_Shop_Other;
};

}  // namespace plumora
