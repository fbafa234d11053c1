// The skin half of the player record's manager: which skins the player owns per slot, which one
// each slot shows, and the start-up fix-up that gives a new or migrated player their skins.
#include <algorithm>

#include "config/tavol_config_controller.h"
#include "engine/app/log.h"
#include "engine/store/player_prefs.h"
#include "save/json_helper.h"
#include "save/player_save_player_data_manager.h"

namespace plumora {
namespace {

bool Lists(const WatermelonSkinSave_Group& group, int skinID) {
  return std::any_of(group.watermelonSkinDatas.begin(), group.watermelonSkinDatas.end(),
                     [skinID](const WatermelonSkinSave& s) { return s.SkinID == skinID; });
}

// The skin slot a fruit level is drawn from; a level the table leaves out is logged and has none.
const Watermelon_Skin_Level_Relationship* SlotOfLevel(int level) {
  const auto* levels = TavolConfigController::Instance().tavolWatermelon_Skin_Level_RelationshipConfig;
  const Watermelon_Skin_Level_Relationship* link = levels ? levels->GetByLevel(level) : nullptr;
  if (!link) engine::Log::Error("水果等级{}没有对应的皮肤类型", level);
  return link;
}

}  // namespace

bool PlayerSave_PlayerDataManager::HaveSkin(const SkinData& skin) {
  const WatermelonSkinSave_Group* group = GetWatermelonSkinSaveData(skin.SkinType);
  return group && Lists(*group, skin.SkinID);
}

void PlayerSave_PlayerDataManager::AddWatermelonSkinSaveData(const SkinData& skin) {
  WatermelonSkinSave entry{skin.SkinType, skin.SkinID};
  if (WatermelonSkinSave_Group* group = GetWatermelonSkinSaveData(skin.SkinType)) {
    if (Lists(*group, skin.SkinID))
      engine::Log::Warning("已经有次皮肤了，不在添加");
    else
      group->watermelonSkinDatas.push_back(entry);
  } else {
    // The list moves when it grows, so the dictionary's pointers are rebuilt from it.
    Data().watermelonSkinDatas.push_back(WatermelonSkinSave_Group{skin.SkinType, {entry}, std::nullopt});
    RebuildSkinLevelDic();
  }
  Save();
}

void PlayerSave_PlayerDataManager::SetChoose(const SkinData& skin) {
  if (skin.IsFree) AddWatermelonSkinSaveData(skin);
  if (WatermelonSkinSave_Group* group = GetWatermelonSkinSaveData(skin.SkinType)) {
    if (Lists(*group, skin.SkinID)) group->WatermelonSkinDatas_Choose = WatermelonSkinSave{skin.SkinType, skin.SkinID};
    onChooseSkin.Invoke();
  }
  Save();
}

WatermelonSkinSave_Group* PlayerSave_PlayerDataManager::GetWatermelonSkinSaveData(SkinType slot) {
  auto it = watermelonSkin_LevelDic.find(slot);
  return it == watermelonSkin_LevelDic.end() ? nullptr : it->second;
}

WatermelonSkinSave_Group* PlayerSave_PlayerDataManager::GetWatermelonSkinSaveGroup(int level) {
  const Watermelon_Skin_Level_Relationship* link = SlotOfLevel(level);
  return link ? GetWatermelonSkinSaveData(link->SkinType) : nullptr;
}

const SkinData* PlayerSave_PlayerDataManager::GetWatermelonNowSkinSave(int level) {
  const Watermelon_Skin_Level_Relationship* link = SlotOfLevel(level);
  // Without the skin table start-up has already stopped with its reason.
  const Tavol_WatermelonSkinConfig* skins = TavolConfigController::Instance().tavol_WatermelonSkinConfig;
  if (!link || !skins) return nullptr;
  const WatermelonSkinSave_Group* group = GetWatermelonSkinSaveData(link->SkinType);
  if (group && group->WatermelonSkinDatas_Choose)
    if (const SkinData* chosen = skins->GetOrDefault(group->WatermelonSkinDatas_Choose->SkinID)) return chosen;
  auto slotSkins = skins->DataMap_SkinType().find(link->SkinType);
  if (slotSkins == skins->DataMap_SkinType().end() || slotSkins->second.empty()) return nullptr;
  return slotSkins->second.front();
}

void PlayerSave_PlayerDataManager::Fix() {
  const TavolConfigController& config = TavolConfigController::Instance();
  const Tavol_WatermelonSkinConfig* skins = config.tavol_WatermelonSkinConfig;
  if (!skins) return;  // without the skin table there is nothing to grant; start-up reports it

  if (Data().watermelonSkinDatas.empty() && engine::PlayerPrefs::HasKey(oldSave)) {
    auto old = JsonHelper::ToObject<PlayerDataInfo>(engine::PlayerPrefs::GetString(oldSave));
    const TavolSkin_UIIDFix_Config* fixes = config.tavolSkin_UIIDFix_Config;
    const Skin_UIIDFix* fix = old.value && fixes ? fixes->GetOrDefault(old.value->skin_UIID) : nullptr;
    if (fix)
      for (int id : fix->SkinIDs) {
        // Nothing is owned yet, so only the free skins of the old set take effect.
        if (const SkinData* skin = skins->GetOrDefault(id))
          SetChoose(*skin);
        else
          engine::Log::Error("皮肤迁移表的皮肤{}不存在", id);
      }
  }

  for (const SkinData& skin : skins->DataList())
    if (skin.IsDefault && !GetWatermelonSkinSaveData(skin.SkinType)) SetChoose(skin);
}

}  // namespace plumora
