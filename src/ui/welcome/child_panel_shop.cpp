/*
 * Joins three tab buttons to three skin pages. At creation the parts are looked up, the pages get
 * their skin kind and are initialised, and the tabs are bound; from then on selecting a tab shows
 * and refreshes its page, and leaving it hides the page. A part that is not found is skipped, so
 * the remaining tabs still work.
 */
#include "ui/welcome/child_panel_shop.h"

#include "engine/scene/component_registry.h"
#include "services/analytics/watermelon_event.h"
#include "skins/skin_components.h"
#include "ui/popups/popup_components.h"
#include "ui/popups/window_parts.h"
#include "ui/welcome/child_panel_shop_pages.h"

namespace plumora {
void ChildPanel_Shop::OnInit() {
  FindPart(Node(), btn_WatermelonSkin, "btn_WatermelonSkin");
  FindPart(Node(), btn_Bg, "btn_Bg");
  FindPart(Node(), btn_Other, "btn_Other");
  FindPart(Node(), childPanel_Shop_WatermelonSkin, "childPanel_Shop_WatermelonSkin");
  FindPart(Node(), childPanel_Shop_BG, "childPanel_Shop_BG");
  FindPart(Node(), childPanel_Shop_Other, "childPanel_Shop_Other");
  // The kind has to be set before Init below: the background page already fills its list there and
  // filters by this field. The other page would otherwise keep the tiles' default, Watermelon.
  if (childPanel_Shop_WatermelonSkin) childPanel_Shop_WatermelonSkin->skinType_Shop = SkinType_Shop::Watermelon;
  if (childPanel_Shop_BG) childPanel_Shop_BG->skinType_Shop = SkinType_Shop::BG;
  if (childPanel_Shop_Other) childPanel_Shop_Other->skinType_Shop = SkinType_Shop::Other;
  for (ChildPanelBase* page : {static_cast<ChildPanelBase*>(childPanel_Shop_WatermelonSkin.Get()),
                               static_cast<ChildPanelBase*>(childPanel_Shop_BG.Get()),
                               static_cast<ChildPanelBase*>(childPanel_Shop_Other.Get())})
    if (page) page->Init();
  BindTab(btn_WatermelonSkin.Get(), childPanel_Shop_WatermelonSkin.Get(), &WatermelonEvent::ClickSkinPage_Fruit);
  BindTab(btn_Bg.Get(), childPanel_Shop_BG.Get(), &WatermelonEvent::ClickSkinPage_BackGround);
  BindTab(btn_Other.Get(), childPanel_Shop_Other.Get(), &WatermelonEvent::ClickSkinPage_Other);
  // With the pages hidden first, the click below leaves just the fruit page visible. It has to
  // follow BindTab, whose callback does the showing.
  for (ChildPanelBase* page : {static_cast<ChildPanelBase*>(childPanel_Shop_WatermelonSkin.Get()),
                               static_cast<ChildPanelBase*>(childPanel_Shop_BG.Get()),
                               static_cast<ChildPanelBase*>(childPanel_Shop_Other.Get())})
    if (page) page->Show(false);
  if (btn_WatermelonSkin) btn_WatermelonSkin->Click();
}

void ChildPanel_Shop::BindTab(GRadioButton* tab, ChildPanelBase* page, void (*report)()) {
  if (!tab || !page) return;
  tab->Init();
  // Both callbacks hold a bare pointer to the page, so they must not run once it is destroyed; the
  // page is also the subscriber passed here.
  tab->onSelected.Subscribe(page, [page, report] {
    page->Show(true);
    page->Refresh();
    report();
  });
  tab->onExit.Subscribe(page, [page] { page->Show(false); });
}

void ChildPanel_Shop::OnRefresh() {
  if (childPanel_Shop_WatermelonSkin) childPanel_Shop_WatermelonSkin->Refresh();
  if (childPanel_Shop_Other) childPanel_Shop_Other->Refresh();
}

void ChildPanel_Shop::Register() {
  // The pages' buttons and badges come with the page, whoever registers it.
  RegisterSkinComponents();
  RegisterPopupComponents();
  engine::ComponentRegistry::Global().Register<ChildPanel_Shop>("ChildPanel_Shop");
  ChildPanel_Shop_WatermelonSkin::Register();
  ChildPanel_Shop_BG::Register();
  ChildPanel_Shop_Other::Register();
}

}  // namespace plumora
