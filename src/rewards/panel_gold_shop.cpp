/*
 * Runs the rewarded-video offer: a tap passes from the loader's button to WatchVideo and on to the
 * ad SDK, and the answer comes back through a callback to GrantVideoGold, which changes the save.
 * The save holds the remaining videos and the gold, not the window. RefreshTexts copies the
 * current numbers to the loader on each update while the window is shown, so the texts follow a
 * daily reset without an event.
 */
#include "rewards/panel_gold_shop.h"

#include <fmt/format.h>

#include "config/config_assets.h"
#include "config/config_controller.h"
#include "save/player_save_player_data_manager.h"
#include "save/player_save_score_manager.h"
#include "services/ads/wm_sdk_manager.h"
#include "services/analytics/watermelon_event.h"
#include "ui/popups/localized.h"
#include "ui/popups/panel_messagebox.h"
#include "ui/popups/panel_notice.h"
#include "ui/popups/window_parts.h"
#include "ui/ui_animation_helper.h"

namespace plumora {
namespace {

constexpr std::string_view kPlacement = "goldShopAd";

}  // namespace

std::string FormatRefreshTime(std::chrono::seconds left) {
  using namespace std::chrono;
  if (left < seconds{0}) left = seconds{0};
  const auto h = duration_cast<hours>(left);
  const auto m = duration_cast<minutes>(left - h);
  // What is left after whole hours and minutes: 7325 s is 2 h, the remaining 125 s are 2 min, then
  // 5 s, printed without padding as "2:2:5".
  const auto s = left - h - m;
  return fmt::format("{}:{}:{}", h.count(), m.count(), s.count());
}

void Panel_GoldShop::OpenFromCartButton() {
  UIManager::Instance().ShowWindow<Panel_GoldShop>();
  WatermelonEvent::ClickCartButton();
}

void Panel_GoldShop::OnInitProperty(UIWindowProperty& property) {
  property.windowType = UIWindowType::Popup;
  property.bgMaskMode = UIWindowBgMaskMode::None;
}

void Panel_GoldShop::OnInit() {
  btn_GrayBack = FindWindowPart<engine::Button>(*this, "btn_GrayBack");
  ani_Trans = FindWindowPart(*this, "ani_Trans");
  goldShopLoader_AD = FindWindowPart<GoldShopLoader_AD>(*this, "goldShopLoader_AD");
  baseConfig_ = ConfigController::Instance().GetGameBaseConfig();
  if (btn_GrayBack) btn_GrayBack->onClick.AddListener(this, [this] { PopOutAndHide(*this, ani_Trans.Get()); });
  // Needs baseConfig_, set above, for the amount. Done once here because SetData adds a listener
  // on every call, and a second one would run WatchVideo twice per tap.
  if (goldShopLoader_AD) goldShopLoader_AD->SetData(GoldPerVideo(), [this] { WatchVideo(); });
}

int Panel_GoldShop::GoldPerVideo() const {
  // Without a config the default value of GameBaseConfig applies. WatchVideo calls this too, so
  // the amount shown and the amount paid have one source.
  return baseConfig_ ? baseConfig_->gold_ADGetGold_Today : GameBaseConfig{}.gold_ADGetGold_Today;
}

void Panel_GoldShop::OnAfterShow(UIWindowContextData* /*data*/) {
  RefreshTexts();
  if (ani_Trans) UIAnimationHelper::UIScaleAnimation_Open(*ani_Trans, {}, UIAnimationHelper::kTime, 0.3f, 1);
}

void Panel_GoldShop::OnUpdate() {
  if (IsShown()) RefreshTexts();
}

void Panel_GoldShop::RefreshTexts() {
  if (!goldShopLoader_AD) return;
  goldShopLoader_AD->SetTime(std::to_string(PlayerSave_PlayerDataManager::Instance().goldnum_TodayADGold_Remaining()),
                             FormatRefreshTime(PlayerSave_ScoreManager::Instance().GetRefeshRankRemainingTime_Daily()));
}

void Panel_GoldShop::WatchVideo() {
  // The allowance is checked before the ad, so a player with none left is told that and not that
  // no ad is ready.
  if (PlayerSave_PlayerDataManager::Instance().goldnum_TodayADGold_Remaining() <= 0) {
    MessageBoxHealper::Show_OneButtonMSGBos(LocalizedOrKey("Today's attempts have been used up."), nullptr);
    return;
  }
  WMSDKManager& ads = WMSDKManager::Instance();
  if (!ads.CanRewardAdReady()) {
    NoticeHelper::ShowAdNotReady();
    return;
  }
  // The gold is the player's once the video was watched, whatever became of the shop meanwhile.
  const int gold = GoldPerVideo();
  // The gold is captured by value and the shop as a Ref that is tested before use, so the grant
  // does not depend on the window.
  ads.ShowRewardAd([gold, shop = engine::Ref<Panel_GoldShop>(this)](bool watched) {
    if (!watched || !GrantVideoGold(gold)) return;
    if (shop) shop->RefreshTexts();
  }, kPlacement);
}

bool Panel_GoldShop::GrantVideoGold(int gold) {
  PlayerSave_PlayerDataManager& player = PlayerSave_PlayerDataManager::Instance();
  // Asked again now: two videos answered together must not take more than today allows.
  const int left = player.goldnum_TodayADGold_Remaining();
  if (left <= 0) return false;
  // This value counts videos, not gold: with 3 left and 50 gold per video, 2 is stored and the
  // balance rises by 50.
  player.goldnum_TodayADGold_Remaining(left - 1);
  player.gold(player.gold() + gold);
  return true;
}

void Panel_GoldShop::OnClickCollider(engine::SceneNode& go, std::span<const std::any> /*args*/) {
  if (go.Name() == "btn_Close") PopOutAndHide(*this, ani_Trans.Get());
}

void Panel_GoldShop::OnAndroidBackDown() { PopOutAndHide(*this, ani_Trans.Get()); }

}  // namespace plumora
