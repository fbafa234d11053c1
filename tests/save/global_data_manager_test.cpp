// The key-backed values, the masked score and the player's identity.
#include "save/global_data_manager.h"

#include <regex>
#include <vector>

#include "core/game_response.h"
#include "core/updata_manager.h"
#include "config/excel_data_mgr.h"
#include "save_fixture.h"

namespace plumora {
namespace {

using engine::PlayerPrefs;

// These tests drive the GlobalDataManager singleton through its getters and setters and check the
// outcome in up to three places: the return values, the PlayerPrefs keys behind them and the hooks
// that are raised. Restart() stands for the next start of the game: what was stored comes back,
// what lived only in memory falls to its default. manager() looks the instance up on each call,
// and tests that hold a reference across several checks take it after Restart(), not before.
class GlobalDataManagerTest : public SaveTest {
 protected:
  GlobalDataManager& manager() { return GlobalDataManager::Instance(); }
};

TEST_F(GlobalDataManagerTest, FirstStartDefaultsOfEveryKeyAndNothingWritten) {
  GlobalDataManager& g = manager();
  EXPECT_EQ(g.passCP(), 1);
  EXPECT_EQ(g.curCheckPoint, 1);
  EXPECT_EQ(g.highest_score(), 0);
  EXPECT_EQ(g.last_Score(), 0);
  EXPECT_EQ(g.isNeedRating(), 0);
  EXPECT_EQ(g.passLevel(), 0);
  EXPECT_TRUE(g.bgMusic());
  EXPECT_TRUE(g.effectMusic());
  EXPECT_FALSE(g.shake());
  EXPECT_FALSE(g.UserName());
  EXPECT_TRUE(g.CPInfo.empty());
  EXPECT_EQ(g.score(), 0);
  EXPECT_EQ(g.stage, 1);
  EXPECT_EQ(g.curMaxLevel, 1);
  EXPECT_FALSE(g.islose);
  // None of the reads above may create a key. UserID is in the list although the test has not read
  // it, because its first read does make and store an id.
  for (const char* key : {"PassCP", "HighestScore", "lastScore", "Rating", "passLevel", "BgMusic", "EffectMusic", "shake",
                          "UserName", "UserID", "CPInfo"})
    EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

TEST_F(GlobalDataManagerTest, SwitchesReadOnlyTheirOwnOnValue) {
  const struct {
    const char* key;
    int stored;
    bool on;
  } cases[] = {
      {"BgMusic", 0, false},     {"BgMusic", 1, true},     {"BgMusic", 2, false},
      {"EffectMusic", 0, false}, {"EffectMusic", 1, true}, {"EffectMusic", -1, false},
      {"shake", 0, false},       {"shake", 1, true},       {"shake", 2, false},
  };
  // The values are written past the manager, and its getters must follow each one, so a switch
  // kept as a copy in memory would fail here. Only exactly 1 means on: 2 and -1 read as off.
  for (const auto& c : cases) {
    PlayerPrefs::SetInt(c.key, c.stored);
    const std::string key = c.key;
    const bool on = key == "BgMusic" ? manager().bgMusic() : key == "EffectMusic" ? manager().effectMusic() : manager().shake();
    EXPECT_EQ(on, c.on) << c.key << " = " << c.stored;
  }
  manager().bgMusic(false);
  manager().shake(true);
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(PlayerPrefs::GetInt("BgMusic", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("shake", -1), 1);
}

TEST_F(GlobalDataManagerTest, SettersWriteAtOnceAndRaiseTheirHooks) {
  std::vector<std::string> heard;
  // This hook reads the store instead of an argument, so hearing "pass 4" proves that PassCP was
  // written before the hook was raised.
  const auto passSub = UpdataManager::UpdatePassLvl.Subscribe([&] { heard.push_back("pass " + std::to_string(PlayerPrefs::GetInt("PassCP"))); });
  const auto scoreSub = GameResponse::OnUpdateScore.Subscribe([&](int v) { heard.push_back("score " + std::to_string(v)); });

  manager().passCP(4);
  manager().highest_score(500);
  manager().highest_score(500);  // unchanged, and told all the same
  manager().last_Score(320);
  manager().isNeedRating(1);
  manager().UserName("Mélodie 小明");
  // Both lambdas hold heard by reference and the hooks are reached without an instance, so the
  // subscriptions are dropped by hand.
  UpdataManager::UpdatePassLvl.Unsubscribe(passSub);
  GameResponse::OnUpdateScore.Unsubscribe(scoreSub);

  // The highest and the last score share one hook, while the rating flag and the name raise
  // neither of the two.
  EXPECT_EQ(heard, (std::vector<std::string>{"pass 4", "score 500", "score 500", "score 320"}));
  Restart();
  GlobalDataManager& g = manager();
  EXPECT_EQ(g.passCP(), 4);
  EXPECT_EQ(g.curCheckPoint, 4);  // taken from the store at start
  EXPECT_EQ(g.highest_score(), 500);
  EXPECT_EQ(g.last_Score(), 320);
  EXPECT_EQ(g.isNeedRating(), 1);
  EXPECT_EQ(g.UserName(), "Mélodie 小明");
}

TEST_F(GlobalDataManagerTest, ScoreIsToldBeforeItIsStoredAndNeverKept) {
  std::vector<int> told;
  const auto sub = UpdataManager::UpdateScore.Subscribe([&](int v) {
    told.push_back(v);
    told.push_back(manager().score());  // still the old value while the hook runs
  });
  manager().score(15);
  manager().score(-7);
  manager().score(2147483647);
  UpdataManager::UpdateScore.Unsubscribe(sub);
  // Read the list in pairs, the new value and what score() still gave: 15 over 0, -7 over 15,
  // 2147483647 over -7. Negative values and the largest int must pass through unchanged.
  EXPECT_EQ(told, (std::vector<int>{15, 0, -7, 15, 2147483647, -7}));
  EXPECT_EQ(manager().score(), 2147483647);
  Restart();
  EXPECT_EQ(manager().score(), 0);
}

TEST_F(GlobalDataManagerTest, UserIdIsOneGuidMadeOnFirstRead) {
  const std::string id = manager().UserID();
  // The 4 that opens the third group and the 8, 9, a or b that opens the fourth mark a random
  // (version 4) UUID. Upper-case digits would not match.
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"))) << id;
  EXPECT_EQ(PlayerPrefs::GetString("UserID"), id);
  EXPECT_EQ(manager().UserID(), id);
  Restart();
  EXPECT_EQ(manager().UserID(), id);

  PlayerPrefs::DeleteAll();
  // The instance is still the same one here, so the id must come from the store on each read and
  // not from a copy in memory.
  EXPECT_NE(manager().UserID(), id);  // another install is another player
}

TEST_F(GlobalDataManagerTest, LevelInfoComesFromTheShippedLevelTable) {
  GlobalDataManager& g = manager();  // initialising loads the table
  ASSERT_FALSE(ExcelDataMgr::Instance().LoadError()) << *ExcelDataMgr::Instance().LoadError();
  // Levels count from 1 and maxCP is itself a level, so 0 and maxCP + 1 are the nearest numbers
  // that must give null.
  for (int level : {1, 2, g.maxCP}) {
    const LevelDataDefine* info = g.GetLevelInfo(level);
    ASSERT_TRUE(info) << level;
    EXPECT_EQ(info->List, level);
    EXPECT_GT(info->Level_step, 0) << level;
  }
  EXPECT_FALSE(g.GetLevelInfo(0));
  EXPECT_FALSE(g.GetLevelInfo(g.maxCP + 1));
}

TEST_F(GlobalDataManagerTest, GameStartCountsFromTwoAndTellsTheCount) {
  std::vector<int> told;
  const auto sub = UpdataManager::GameStarted.Subscribe([&](int stage) { told.push_back(stage); });
  manager().GameStartEvent();
  // stage starts at 1 and is raised before the hook runs, so the first listener call hears 2.
  EXPECT_EQ(manager().stage, 2);
  manager().GameStartEvent();
  EXPECT_EQ(manager().stage, 3);
  UpdataManager::GameStarted.Unsubscribe(sub);
  EXPECT_EQ(told, (std::vector<int>{2, 3}));
}

TEST_F(GlobalDataManagerTest, CheckpointDictionaryLoadsAtStartAndWritesBack) {
  manager().SetCPInfo({{"1", CPInfo{{3, 1}}}, {"2", CPInfo{}}});
  EXPECT_EQ(PlayerPrefs::GetString("CPInfo"), R"({"1":{"cpInfo":[3,1]},"2":{"cpInfo":[]}})");
  Restart();
  ASSERT_EQ(manager().CPInfo.size(), 2u);
  EXPECT_EQ(manager().CPInfo.at("1").cpInfo, (std::vector<int>{3, 1}));

  // An unreadable dictionary starts empty and is kept aside, like any record.
  PlayerPrefs::SetString("CPInfo", R"({"1":[3,1]})");
  // The text is valid JSON of the wrong shape, a bare array where an object with cpInfo belongs.
  // The dictionary is read at start, so the restart is what makes the manager meet it.
  Restart();
  EXPECT_TRUE(manager().CPInfo.empty());
  EXPECT_EQ(PlayerPrefs::GetString("CPInfo.corrupt"), R"({"1":[3,1]})");
}

}  // namespace
}  // namespace plumora
