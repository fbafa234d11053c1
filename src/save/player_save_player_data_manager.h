#pragma once
// Gold, the daily allowance of gold videos, the interface skin set and the owned and chosen
// skins. The skin operations themselves belong with the skins; this keeps their record.
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "core/scene_singleton.h"
#include "config/tavol_records.h"
#include "engine/core/action.h"
#include "engine/json/json_record.h"
#include "save/saved_record.h"

namespace plumora {

struct WatermelonSkinSave {
  plumora::SkinType SkinType = plumora::SkinType::Watermelon_1;
  int SkinID = 1;

  static constexpr auto JsonFields() {
    return std::tuple(engine::JsonMember("SkinType", &WatermelonSkinSave::SkinType),
                      engine::JsonMember("SkinID", &WatermelonSkinSave::SkinID));
  }
};

// The owned skins of one slot, in the order they were obtained, and the chosen one.
struct WatermelonSkinSave_Group {
  plumora::SkinType SkinType = plumora::SkinType::Watermelon_1;
  std::vector<WatermelonSkinSave> watermelonSkinDatas;
  std::optional<WatermelonSkinSave> WatermelonSkinDatas_Choose;

  static constexpr auto JsonFields() {
    using G = WatermelonSkinSave_Group;
    return std::tuple(engine::JsonMember("SkinType", &G::SkinType),
                      engine::JsonMember("watermelonSkinDatas", &G::watermelonSkinDatas),
                      engine::JsonMember("WatermelonSkinDatas_Choose", &G::WatermelonSkinDatas_Choose));
  }
};

struct PlayerSave_PlayerData {
  int skin_UIID = 0;
  bool isScoreFiltering = false;  // the menu has offered the rating window once
  int gameRounds = 0;
  int gold_TodayADGold_Remaining = 5;
  int gold = 10;
  std::vector<WatermelonSkinSave_Group> watermelonSkinDatas;

  static constexpr auto JsonFields() {
    using D = PlayerSave_PlayerData;
    return std::tuple(engine::JsonMember("skin_UIID", &D::skin_UIID),
                      engine::JsonMember("isScoreFiltering", &D::isScoreFiltering),
                      engine::JsonMember("gameRounds", &D::gameRounds),
                      engine::JsonMember("gold_TodayADGold_Remaining", &D::gold_TodayADGold_Remaining),
                      engine::JsonMember("gold", &D::gold),
                      engine::JsonMember("watermelonSkinDatas", &D::watermelonSkinDatas));
  }
};

// The player record of the first versions, read once when its data moves into the record above.
struct PlayerDataInfo {
  int skin_UIID = 1;
  bool isScoreFiltering = false;
  int gameRounds = 0;

  static constexpr auto JsonFields() {
    return std::tuple(engine::JsonMember("skin_UIID", &PlayerDataInfo::skin_UIID),
                      engine::JsonMember("isScoreFiltering", &PlayerDataInfo::isScoreFiltering),
                      engine::JsonMember("gameRounds", &PlayerDataInfo::gameRounds));
  }
};

class PlayerSave_PlayerDataManager : public SceneSingleton<PlayerSave_PlayerDataManager> {
 public:
  static std::string_view TypeName() { return "PlayerSave_PlayerDataManager"; }
  static constexpr std::string_view saveName = "playerSave_PlayerData";
  // Where the first versions kept the player record.
  static constexpr std::string_view oldSave = "playerSave_LevelData";

  PlayerSave_PlayerData& Data() { return record_.Get(); }
  void Save() { record_.Save(); }

  // Any value is taken; spending checks are the caller's. Raises onGoldValueChange, then saves.
  int gold() { return Data().gold; }
  void gold(int value);
  // A negative count is stored as 0.
  int gameRounds() { return Data().gameRounds; }
  void gameRounds(int value);
  bool isScoreFiltering() { return Data().isScoreFiltering; }
  void isScoreFiltering(bool value);
  int goldnum_TodayADGold_Remaining() { return Data().gold_TodayADGold_Remaining; }
  void goldnum_TodayADGold_Remaining(int value);

  // The chosen interface skin set, always one the skin-set configuration knows: an unknown stored
  // id is replaced in memory (not saved) by the first configured set.
  int skin_UIIDIndex();
  // A negative id, or one the skin-set configuration does not offer, is refused with an error.
  // While the stored id is unknown the value is dropped and the stored id corrected in memory
  // instead.
  void skin_UIIDIndex(int value);

  // The group of each slot in the record's list; rebuilt whenever a group is added.
  std::map<plumora::SkinType, WatermelonSkinSave_Group*> watermelonSkin_LevelDic;
  void RebuildSkinLevelDic();

  // Skin ownership and choice (player_save_player_data_manager_skins.cpp). A free skin counts as
  // owned in the shop, but it enters its slot's group only when it is first chosen.
  bool HaveSkin(const SkinData& skin);
  // Adds the skin to its slot's group (creating the group); a skin already listed is not added
  // twice. Saves in either case.
  void AddWatermelonSkinSaveData(const SkinData& skin);
  // Chooses the skin for its slot when the slot's group lists it (a free skin is granted first);
  // raises onChooseSkin whenever the slot has a group. Saves.
  void SetChoose(const SkinData& skin);
  WatermelonSkinSave_Group* GetWatermelonSkinSaveData(plumora::SkinType slot);
  // The group of the slot that draws fruits of `level`.
  WatermelonSkinSave_Group* GetWatermelonSkinSaveGroup(int level);
  // The skin fruits of `level` show: the slot's choice, else the slot's first skin in the skin
  // table; null when the tables name no slot or no skin for it.
  const SkinData* GetWatermelonNowSkinSave(int level);
  std::vector<WatermelonSkinSave_Group>& GetAllSkinSaveData() { return Data().watermelonSkinDatas; }
  // Start-up, run once by the skins' step (SkinManager): moves the skin set of the first
  // versions' record over, then gives every slot without skins its free default skin.
  void Fix();

  engine::Action<> onGoldValueChange;
  engine::Action<> onChooseSkin;
  engine::Action<> onChangeSkin_UIID;

 private:
  void OnInit() override;
  // True when the stored id names a configured set; otherwise it is set to the first one.
  bool CheckSkinUIID();

  SavedRecord<PlayerSave_PlayerData> record_{saveName};
};

}  // namespace plumora
