// Gold, the daily gold-video allowance and the interface skin set of the player record.
#include "save/player_save_player_data_manager.h"

#include "config/config_controller.h"
#include "engine/app/log.h"
#include "save/player_save_score_manager.h"
#include "save_fixture.h"

namespace plumora {
namespace {

using namespace std::chrono;
using engine::PlayerPrefs;

// Setters of PlayerSave_PlayerDataManager write the whole player record at once under
// "playerSave_PlayerData", and the tests compare that text or read the values back after
// Restart(). Two values also depend on ConfigController: the daily video allowance and the list of
// valid interface skin sets. The allowance is refilled by the daily refresh of
// PlayerSave_ScoreManager, so that manager has to be driven to see it change.
class PlayerDataManagerTest : public SaveTest {
 protected:
  PlayerSave_PlayerDataManager& manager() { return PlayerSave_PlayerDataManager::Instance(); }
  // Interface skin sets with these ids, in this order.
  void ConfigureSkinSets(std::initializer_list<int> ids) {
    // The order of the ids matters, since the first one is the fallback for an unknown id. The
    // sets do not outlast Restart(), so tests call this again after each one.
    auto config = std::make_shared<WatermelonAltasConfig>();
    for (int id : ids) config->uiSkinAltas.push_back(WatermelonAltasData{{}, id, "Ui_" + std::to_string(id)});
    ASSERT_FALSE(config->Process());
    ConfigController::Instance().watermelonAltasConfig = config;
  }
};

TEST_F(PlayerDataManagerTest, FreshPlayerAndTheRecordTextOfAKnownState) {
  EXPECT_EQ(manager().gold(), 10);
  EXPECT_EQ(manager().goldnum_TodayADGold_Remaining(), 5);
  EXPECT_EQ(manager().gameRounds(), 0);
  EXPECT_FALSE(manager().isScoreFiltering());
  EXPECT_FALSE(PlayerPrefs::HasKey("playerSave_PlayerData"));

  // Changing Data() directly saves nothing. The gold setter below writes the whole record and
  // takes the skins along.
  PlayerSave_PlayerData& d = manager().Data();
  d.watermelonSkinDatas.push_back({SkinType::BG, {{SkinType::BG, 1}, {SkinType::BG, 32}}, WatermelonSkinSave{SkinType::BG, 32}});
  d.watermelonSkinDatas.push_back({SkinType::Watermelon_3, {{SkinType::Watermelon_3, 4}}, std::nullopt});
  manager().gold(25);
  // Skin types are stored as numbers, here 11 for BG and 2 for Watermelon_3, and a missing choice
  // is written as null.
  EXPECT_EQ(PlayerPrefs::GetString("playerSave_PlayerData"),
            R"({"skin_UIID":0,"isScoreFiltering":false,"gameRounds":0,"gold_TodayADGold_Remaining":5,"gold":25,)"
            R"("watermelonSkinDatas":[{"SkinType":11,"watermelonSkinDatas":[{"SkinType":11,"SkinID":1},{"SkinType":11,"SkinID":32}],)"
            R"("WatermelonSkinDatas_Choose":{"SkinType":11,"SkinID":32}},)"
            R"({"SkinType":2,"watermelonSkinDatas":[{"SkinType":2,"SkinID":4}],"WatermelonSkinDatas_Choose":null}]})");

  Restart();
  // The dictionary is built from the stored list at start, keyed by skin type.
  ASSERT_EQ(manager().watermelonSkin_LevelDic.size(), 2u);
  EXPECT_EQ(manager().watermelonSkin_LevelDic.at(SkinType::BG)->WatermelonSkinDatas_Choose->SkinID, 32);
  EXPECT_FALSE(manager().watermelonSkin_LevelDic.at(SkinType::Watermelon_3)->WatermelonSkinDatas_Choose);
}

TEST_F(PlayerDataManagerTest, SettersSaveAtOnceAndGoldIsAnnounced) {
  int told = 0;
  manager().onGoldValueChange.Subscribe([&] { ++told; });
  manager().gold(-3);  // spending checks are the callers'
  manager().gameRounds(-1);
  manager().isScoreFiltering(true);
  manager().goldnum_TodayADGold_Remaining(2);
  // Four setters ran but only gold raises this hook; the video allowance changes in silence.
  EXPECT_EQ(told, 1);

  Restart();
  EXPECT_EQ(manager().gold(), -3);
  EXPECT_EQ(manager().gameRounds(), 0);  // never negative
  EXPECT_TRUE(manager().isScoreFiltering());
  EXPECT_EQ(manager().goldnum_TodayADGold_Remaining(), 2);
}

TEST_F(PlayerDataManagerTest, EveryNewGameDayRefillsTheGoldVideoAllowance) {
  At(Utc(2026y / 3 / 10, 14h));
  manager().goldnum_TodayADGold_Remaining(0);
  // manager() has been used above, so it exists by now and can react to the score manager's
  // refresh. Without a configured amount the refill is 5.
  PlayerSave_ScoreManager::Instance().RefreshAndSendAction();  // a fresh record: a new day
  EXPECT_EQ(manager().goldnum_TodayADGold_Remaining(), 5);

  auto base = std::make_shared<GameBaseConfig>();
  base->gold_TodayADGold_RemainingTime = 3;
  ConfigController::Instance().gameBaseConfig = base;
  // The new configuration does not touch a running day: the allowance stays at 1 until 15:00 and
  // only then becomes 3.
  manager().goldnum_TodayADGold_Remaining(1);
  At(Utc(2026y / 3 / 10, 14h, 59min, 59s));
  PlayerSave_ScoreManager::Instance().RefreshAndSendAction();
  EXPECT_EQ(manager().goldnum_TodayADGold_Remaining(), 1);
  At(Utc(2026y / 3 / 10, 15h));
  PlayerSave_ScoreManager::Instance().RefreshAndSendAction();
  EXPECT_EQ(manager().goldnum_TodayADGold_Remaining(), 3);
  Restart();
  EXPECT_EQ(manager().goldnum_TodayADGold_Remaining(), 3);
}

TEST_F(PlayerDataManagerTest, InterfaceSkinSetIsAlwaysAConfiguredOne) {
  ConfigureSkinSets({4, 7});
  PlayerPrefs::SetString("playerSave_PlayerData", R"({"skin_UIID":9})");
  Restart();
  ConfigureSkinSets({4, 7});

  // An unknown stored id reads as the first set, corrected in memory only.
  EXPECT_EQ(manager().skin_UIIDIndex(), 4);
  // The getter answers 4 but the store still holds 9, so reading alone never rewrites the record.
  EXPECT_EQ(PlayerPrefs::GetString("playerSave_PlayerData"), R"({"skin_UIID":9})");

  manager().skin_UIIDIndex(7);
  EXPECT_EQ(manager().skin_UIIDIndex(), 7);
  Restart();
  ConfigureSkinSets({4, 7});
  EXPECT_EQ(manager().skin_UIIDIndex(), 7);

  // An id outside the configured sets is refused with an error in the log, and the 7 from before
  // stays.
  engine::LogCapture log;
  manager().skin_UIIDIndex(-1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "设置watermelonAtlasIndex错误"));
  EXPECT_EQ(manager().skin_UIIDIndex(), 7);

  // While the stored id is unknown, a new value is dropped and the stored id corrected instead.
  manager().Data().skin_UIID = 12;
  // 7 is a valid set, yet 12 is neither 4 nor 7, so this call only replaces it with 4, the first
  // set.
  manager().skin_UIIDIndex(7);
  EXPECT_EQ(manager().Data().skin_UIID, 4);
}

}  // namespace
}  // namespace plumora
