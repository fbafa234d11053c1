#pragma once
// Skin tests stand on the save tests' empty store and fixed clock, with a skin table of their own
// written as the designers write it, so each case shows exactly the catalogue it depends on.
#include <string>

#include <nlohmann/json.hpp>

#include "../save/save_fixture.h"
#include "config/tavol_config_controller.h"
#include "config/tavol_tables.h"
#include "save/player_save_player_data_manager.h"
#include "skins/skin_manager.h"

namespace plumora {

struct SkinRow {
  int id;
  SkinType slot;
  bool isFree = true;
  bool isDefault = false;
  int needGold = 0;
  Skin_LoadMethod method = Skin_LoadMethod::Template;
  std::string name = {};
};

class SkinTableTest : public SaveTest {
 protected:
  // One row of seven days of 10 gold: the tables refuse a check-in without whole rows.
  static nlohmann::json CheckInWeek() {
    nlohmann::json days = nlohmann::json::array();
    for (int day = 1; day <= 7; ++day)
      days.push_back({{"id", day}, {"detial", "Day"}, {"reward_Gold", 10}, {"reward_Skins", nlohmann::json::array()}});
    return days;
  }

  // Installs the skin table and, optionally, the migration table; every level n is drawn by
  // slot n - 1. Call before the first player(), which runs the fix-up.
  void UseSkins(std::initializer_list<SkinRow> rows, nlohmann::json migration = nlohmann::json::array()) {
    nlohmann::json skins = nlohmann::json::array();
    for (const SkinRow& r : rows)
      skins.push_back({{"skinID", r.id}, {"skinType", static_cast<int>(r.slot)}, {"SkinType_Shop", 0},
                       {"Skin_LoadMethod", static_cast<int>(r.method)},
                       {"name", r.name.empty() ? "Skin_" + std::to_string(r.id) : r.name}, {"language", "x"},
                       {"isFree", r.isFree}, {"isDefault", r.isDefault},
                       {"unlock", {{"unlockMethod", 0}, {"need_Gold", r.needGold}}}, {"isBlocked", false},
                       {"isReadPoint", false}});
    nlohmann::json levels = nlohmann::json::array();
    for (int level = 1; level <= 11; ++level) levels.push_back({{"level", level}, {"skinType", level - 1}});
    nlohmann::json files = {{"item_tbitem", nlohmann::json::array()},
                            {"tavol_watermelonskinconfig", skins},
                            {"tavolwatermelon_skin_level_relationshipconfig", levels},
                            {"tavolskin_uiidfix_config", migration},
                            {"tavoldailycheckinconfig", CheckInWeek()},
                            {"tavolgameactivityconfig", nlohmann::json::array({{{"DailyCheckIn_Basic",
                                {{"activityIndex", 1}, {"time_Start", "a"}, {"time_End", "b"}}}}})}};
    std::string error;
    tables_ = Tables::Load([&](const std::string& name, std::string&) -> std::optional<nlohmann::json> { return files[name]; },
                           error);
    ASSERT_TRUE(tables_) << error;
    Install();
  }
  // The tables live in the fixture; a restarted scene gets them again.
  void Install() {
    TavolConfigController& config = TavolConfigController::Instance();
    config.tavol_WatermelonSkinConfig = &tables_->Tavol_WatermelonSkinConfig;
    config.tavolWatermelon_Skin_Level_RelationshipConfig = &tables_->TavolWatermelon_Skin_Level_RelationshipConfig;
    config.tavolSkin_UIIDFix_Config = &tables_->TavolSkin_UIIDFix_Config;
  }
  void RestartWithSameTables() {
    Restart();
    Install();
  }

  // The player's skins as start-up leaves them: the skins' step runs the fix-up.
  PlayerSave_PlayerDataManager& player() {
    SkinManager::Instance();
    return PlayerSave_PlayerDataManager::Instance();
  }
  const SkinData& Skin(int id) const { return tables_->Tavol_WatermelonSkinConfig.Get(id); }
  // The owned ids of a slot in the order obtained and the chosen id (0 for none); -1 without a group.
  std::pair<std::vector<int>, int> Owned(SkinType slot) {
    const WatermelonSkinSave_Group* group = player().GetWatermelonSkinSaveData(slot);
    if (!group) return {{}, -1};
    std::vector<int> ids;
    for (const WatermelonSkinSave& s : group->watermelonSkinDatas) ids.push_back(s.SkinID);
    return {ids, group->WatermelonSkinDatas_Choose ? group->WatermelonSkinDatas_Choose->SkinID : 0};
  }

  std::unique_ptr<const Tables> tables_;
};

}  // namespace plumora
