#include "save/player_save_activity_manager.h"

#include "config/tavol_config_controller.h"
#include "core/red_point_notify.h"
#include "engine/core/clock.h"
#include "save/player_save_helper.h"

namespace plumora {
namespace {

// The shop's counter for skins of `kind`; fruit skins have none.
std::optional<ERedPointItem> ShopCounter(SkinType_Shop kind) {
  switch (kind) {
    case SkinType_Shop::BG: return ERedPointItem::Shop_Skin_BG;
    case SkinType_Shop::Other: return ERedPointItem::Shop_Skin_Other;
    case SkinType_Shop::Watermelon: break;
  }
  return std::nullopt;
}

}  // namespace

void PlayerSave_ActivityManager::OnInit() {
  // A new game day means today's check-in reward has not been taken yet.
  PlayerSaveHelper::Instance().onRefresh_Daily.Subscribe(this, [this] { dailyCheckIn_IsGetToday(false); });
  RefreshRedPoint();
}

void PlayerSave_ActivityManager::Update() {
  // The day also turns while the game stays open, so a player who keeps it open past 15:00 UTC can
  // collect the next gift.
  PlayerSaveHelper::Instance().RefreshAndSentAction();
}

void PlayerSave_ActivityManager::dailyCheckInID(int value) {
  if (value == Data().dailyCheckInID) return;
  Data().dailyCheckInID = value;
  Data().dailyCheckInNum = 0;
  Save();
}

void PlayerSave_ActivityManager::dailyCheckInNum(int value) {
  Data().dailyCheckInNum = value;
  Save();
}

void PlayerSave_ActivityManager::dailyCheckIn_IsGetToday(bool value) {
  Data().dailyCheckIn_IsGetToday = value;
  Save();
}

const std::set<int>& PlayerSave_ActivityManager::GetRedpoints() {
  if (!seen_) seen_.emplace(Data().redPoint_WatermelonSkins.begin(), Data().redPoint_WatermelonSkins.end());
  return *seen_;
}

void PlayerSave_ActivityManager::SetRedpoint(SkinType_Shop kind, int id) {
  if (GetRedpoints().contains(id)) return;
  if (std::optional<ERedPointItem> counter = ShopCounter(kind)) {
    Data().redPoint_WatermelonSkins.push_back(id);
    seen_->insert(id);
    RedPointNotify::AddMark(*counter, -1);
  }
  Save();
  RefreshRedPoint();
}

void PlayerSave_ActivityManager::RefreshRedPoint() {
  RedPointNotify::ClearMark(ERedPointItem::Shop_Skin_BG);
  RedPointNotify::ClearMark(ERedPointItem::Shop_Skin_Other);
  const Tavol_WatermelonSkinConfig* skins = TavolConfigController::Instance().GetTavol_WatermelonSkinConfig();
  if (!skins) return;  // the tables failed to load; start-up is already showing why
  for (const SkinData& skin : skins->DataList()) {
    if (!skin.IsReadPoint || GetRedpoints().contains(skin.SkinID)) continue;
    if (std::optional<ERedPointItem> counter = ShopCounter(skin.SkinTypeShop)) RedPointNotify::AddMark(*counter, 1);
  }
}

void PlayerSave_ActivityManager::RecordTodaysGiftCollected() {
  const engine::UtcTime now = engine::Clock::Current().Now();
  PlayerSaveHelperData day = LoadRecord<PlayerSaveHelperData>(PlayerSaveHelper::saveName);
  if (now >= day.refresh_Daily) day.refresh_Daily = NextGameDayStart(now);
  SaveRecord(PlayerSaveHelper::saveName, day);
  PlayerSave_ActivityData activity = LoadRecord<PlayerSave_ActivityData>(PlayerSave_ActivityManager::saveName);
  activity.dailyCheckIn_IsGetToday = true;
  SaveRecord(PlayerSave_ActivityManager::saveName, activity);
}

}  // namespace plumora
