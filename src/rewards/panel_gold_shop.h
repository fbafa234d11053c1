#pragma once
// The gold shop: a few rewarded videos per game day, each worth the day's ad gold, with the number
// left today and a live countdown to the daily reset (15:00 UTC), which brings the allowance back
// while the game runs. Opened from the menu, the play field's gold label and a purchase that lacks
// gold.
//
//   UIManager::Instance().ShowWindow<Panel_GoldShop>();
#include <chrono>
#include <string>
#include <string_view>

#include "engine/gui/button.h"
#include "rewards/gold_shop_loader_ad.h"
#include "ui/ui.h"

namespace plumora {

struct GameBaseConfig;

// 3 h 5 min 9 s reads "3:5:9"; a reset that is due reads "0:0:0".
std::string FormatRefreshTime(std::chrono::seconds left);

class Panel_GoldShop : public BaseWindow {
 public:
  static std::string_view TypeName() { return "Panel_GoldShop"; }
  static std::string_view ResourcePath() { return "UIPrefabs/Panel_GoldShop/Panel_GoldShop"; }

  // Opens the shop and reports the cart button (the menu's and the gold label's).
  static void OpenFromCartButton();

 protected:
  void OnInitProperty(UIWindowProperty& property) override;
  void OnInit() override;
  void OnAfterShow(UIWindowContextData* data) override;
  void OnUpdate() override;
  void OnClickCollider(engine::SceneNode& go, std::span<const std::any> args) override;
  void OnAndroidBackDown() override;

 private:
  void WatchVideo();
  // One watched video: a video of today's allowance and its gold; false when none is left.
  static bool GrantVideoGold(int gold);
  void RefreshTexts();
  int GoldPerVideo() const;

  engine::Ref<engine::Button> btn_GrayBack;
  engine::Ref<engine::SceneNode> ani_Trans;
  engine::Ref<GoldShopLoader_AD> goldShopLoader_AD;
  const GameBaseConfig* baseConfig_ = nullptr;
};

}  // namespace plumora
