#include "save/player_save_player_data_manager.h"

#include "config/config_controller.h"
#include "engine/app/log.h"
#include "save/player_save_score_manager.h"

namespace plumora {

void PlayerSave_PlayerDataManager::OnInit() {
  // Every new game day, the start-up's included, brings back the full allowance of gold videos.
  PlayerSave_ScoreManager::Instance().onRefresh_Daily.Subscribe(this, [this] {
    const GameBaseConfig* base = ConfigController::Instance().GetGameBaseConfig();
    goldnum_TodayADGold_Remaining(base ? base->gold_TodayADGold_RemainingTime
                                       : GameBaseConfig{}.gold_TodayADGold_RemainingTime);
  });
  RebuildSkinLevelDic();
  // The skins' fix-up of the owned and chosen skins runs here once the skins exist.
}

void PlayerSave_PlayerDataManager::RebuildSkinLevelDic() {
  watermelonSkin_LevelDic.clear();
  for (WatermelonSkinSave_Group& group : Data().watermelonSkinDatas) watermelonSkin_LevelDic[group.SkinType] = &group;
}

void PlayerSave_PlayerDataManager::gold(int value) {
  Data().gold = value;
  onGoldValueChange.Invoke();
  Save();
}

void PlayerSave_PlayerDataManager::gameRounds(int value) {
  Data().gameRounds = value < 0 ? 0 : value;
  Save();
}

void PlayerSave_PlayerDataManager::isScoreFiltering(bool value) {
  Data().isScoreFiltering = value;
  Save();
}

void PlayerSave_PlayerDataManager::goldnum_TodayADGold_Remaining(int value) {
  Data().gold_TodayADGold_Remaining = value;
  Save();
}

bool PlayerSave_PlayerDataManager::CheckSkinUIID() {
  const WatermelonAltasConfig* sets = ConfigController::Instance().GetWatermelonAltasConfig();
  // Without configured sets there is nothing to check against; the stored id stands.
  if (!sets || sets->uiSkinAltas.empty()) return true;
  if (sets->uiSkinAltasDic.contains(Data().skin_UIID)) return true;
  Data().skin_UIID = sets->uiSkinAltas.front().id;
  return false;
}

int PlayerSave_PlayerDataManager::skin_UIIDIndex() {
  CheckSkinUIID();
  return Data().skin_UIID;
}

void PlayerSave_PlayerDataManager::skin_UIIDIndex(int value) {
  if (value < 0) {
    engine::Log::Error("设置watermelonAtlasIndex错误");
    return;
  }
  if (!CheckSkinUIID()) return;
  // Only a set the configuration offers can be chosen; anything else would be replaced at the
  // next read anyway.
  const WatermelonAltasConfig* sets = ConfigController::Instance().GetWatermelonAltasConfig();
  if (sets && !sets->uiSkinAltas.empty() && !sets->uiSkinAltasDic.contains(value)) {
    engine::Log::Error("设置watermelonAtlasIndex错误: {} is no configured skin set", value);
    return;
  }
  Data().skin_UIID = value;
  Save();
}

}  // namespace plumora
