#pragma once
// The three pages of the skin shop. The fruit and other pages show one tile per slot, with the
// slot's chosen skin (else its first one); a tap opens every skin of the slot in the multi-choice
// window. The background page lists every background as a button to choose or buy.
#include <memory>

#include "config/tavol_records.h"
#include "core/gobj_pool.h"
#include "skins/skin_loader_button.h"
#include "skins/skin_loader_shop_button.h"
#include "ui/widgets/child_panel_base.h"
#include "ui/widgets/g_radio_button.h"

namespace plumora {

class ChildPanel_Shop_Tiles : public ChildPanelBase {
 public:
  // Fruit pictures of the first levels are small: below this level a tile shows the picture at
  // its own size, from it on at the tile's.
  static constexpr int MaxNativeSizeLevel = 6;

  SkinType_Shop skinType_Shop = SkinType_Shop::Watermelon;

 protected:
  void OnInit() override;
  void OnRefresh() override;

 private:
  std::unique_ptr<GObjPool_WithPopList<SkinLoader_Button>> pool_;
};

class ChildPanel_Shop_WatermelonSkin : public ChildPanel_Shop_Tiles {
 public:
  static void Register();
};

class ChildPanel_Shop_Other : public ChildPanel_Shop_Tiles {
 public:
  static void Register();
};

class ChildPanel_Shop_BG : public ChildPanelBase {
 public:
  SkinType_Shop skinType_Shop = SkinType_Shop::BG;

  static void Register();

 protected:
  void OnInit() override;
  void OnRefresh() override;

 private:
  std::unique_ptr<GObjPool_WithPopList<SkinLoader_ShopButton>> pool_;
  engine::Ref<GRadioButtonLoader> group_;
};

}  // namespace plumora
