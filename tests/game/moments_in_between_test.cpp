// The moments in between: the game goes to the background while something it started is still
// under way (a merge gliding together, the clear-out after a loss, the last goal fruit flying to
// its icon). A phone may end the app there without another frame, so what the player keeps must
// be what the moment would have ended in, and letting the moment end afterwards changes nothing
// again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "config/excel_data_mgr.h"
#include "game/check_point_mode.h"
#include "game/level_goal_list.h"
#include "game/level_manger.h"
#include "game/panel_result.h"
#include "game/play_fixture.h"
#include "save/global_data_manager.h"
#include "save/player_save_check_point_manager.h"
#include "save/player_save_level_manager.h"
#include "save/player_save_player_data_manager.h"
#include "save/player_save_score_manager.h"
#include "support/case_names.h"

namespace plumora::testing {
namespace {

// What a player has if the app is ended right now: the saved endless board (its levels and
// merges), the recorded scores and rounds, and the levels unlocked.
struct Kept {
  std::vector<int> boardLevels;
  int boardMerges = 0;
  int best = 0;
  int last = 0;
  size_t todaysScores = 0;
  int rounds = 0;
  int unlocked = 0;

  static Kept Now() {
    Kept kept;
    const PlayerSave_LevelData& board = PlayerSave_LevelManager::Instance().data();
    for (const FruitData& piece : board.fruitDatas) kept.boardLevels.push_back(piece.fruitLevel);
    std::sort(kept.boardLevels.begin(), kept.boardLevels.end());
    kept.boardMerges = board.lastGameMergeCount;
    GlobalDataManager& global = GlobalDataManager::Instance();
    kept.best = global.highest_score();
    kept.last = global.last_Score();
    kept.todaysScores = PlayerSave_ScoreManager::Instance().data().rankData_Daily_Personal.size();
    kept.rounds = PlayerSave_PlayerDataManager::Instance().gameRounds();
    kept.unlocked = global.passCP();
    return kept;
  }
  bool operator==(const Kept&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Kept& kept) {
    out << "board {";
    for (int level : kept.boardLevels) out << ' ' << level;
    return out << " } merges " << kept.boardMerges << ", best " << kept.best << ", last " << kept.last
               << ", today's scores " << kept.todaysScores << ", rounds " << kept.rounds << ", unlocked "
               << kept.unlocked;
  }
};

class MomentsInBetweenTest;

struct Moment {
  std::string name;
  bool level;  // played in the level mode
  // Starts the moment and runs until it is under way.
  std::function<void(MomentsInBetweenTest&)> start;
};

std::ostream& operator<<(std::ostream& out, const Moment& moment) { return out << moment.name; }

class MomentsInBetweenTest : public PlayFixture, public ::testing::WithParamInterface<Moment> {
 public:
  UIWindowContextDataPtr WindowData() override {
    return GetParam().level ? std::make_shared<UIWindowContextData>("", false) : nullptr;
  }

  float Floor() const { return -game->Creater()->GetWatermelonParent().RectSize().y / 2; }
  // Two touching pieces of `level` on the floor, which merge.
  void PlacePair(int level) {
    Watermelon& a = Place(level, {0, 0});
    float r = a.Height() / 2;
    a.Node().SetLocalPosition({-r + 2, Floor() + r, 0});
    Place(level, {r - 2, Floor() + r});
  }
  // Runs until the pair has met and one piece glides into the other's place.
  void UntilAMergeGlides() {
    ASSERT_TRUE(harness.RunUntil([&] {
      auto pieces = Pieces();
      return std::any_of(pieces.begin(), pieces.end(), [](Watermelon* piece) { return piece->Merging(); });
    }, 1));
  }

  void MergeGliding() {
    PlacePair(3);
    Place(1, {-300, Floor() + 50});
    harness.RunSeconds(0.5f);
    ASSERT_TRUE(game->Creater()->MergesUnderWay() == 0);
    PlacePair(5);
    UntilAMergeGlides();
  }
  void TheBiggestGliding() {
    PlacePair(GlobalDataManager::Instance().maxLevel);
    UntilAMergeGlides();
  }
  void ClearOut() {
    for (int i = 0; i < 4; ++i) Place(1 + i % 2 * 3, {-300.0f + i * 200, Floor() + 90});
    harness.RunSeconds(1);
    GlobalDataManager::Instance().score(4321);
    // Weightless at the danger line: still too high when its check comes.
    Watermelon& high = Place(2, {0, game->DangerLine()->LocalPosition().y});
    high.Body()->SetGravityScale(0);
    high.gravity = 0;
    ASSERT_TRUE(harness.RunUntil([&] { return game->State() == GameState::over; }, 2));
    harness.RunSeconds(0.5f);
    ASSERT_FALSE(game->Creater()->GetActiveChildren().empty()) << "the clear-out is still under way";
  }
  void WinningFruitFlying() {
    // The rating window would take the result's place at its level; this player has rated.
    engine::PlayerPrefs::SetInt("Rating", 1);
    GlobalDataManager& data = GlobalDataManager::Instance();
    for (const LevelDataDefine& row : ExcelDataMgr::Instance().Config().LevelData) {
      std::vector<LevelGoal> goals = ParseSuccessCondition(row.Success_condition);
      if (row.Level_map != 1 || goals.size() != 1 || goals[0].count != 1 || goals[0].level > 6) continue;
      UIManager::Instance().HideWindow<Panel_MainGame>(Animate::No);
      data.passCP(row.List);
      data.curCheckPoint = row.List;
      game = UIManager::Instance().ShowWindow<Panel_MainGame>(WindowData());
      harness.RunSeconds(0.5f);
      PlacePair(goals[0].level - 1);
      ASSERT_TRUE(harness.RunUntil([&] { return game->LevelMode()->IsWon(); }, 1));
      return;
    }
    FAIL() << "no level of one goal fruit in the table";
  }
};

TEST_P(MomentsInBetweenTest, TheBackgroundKeepsWhatTheMomentEndsIn) {
  const Kept before = Kept::Now();
  GetParam().start(*this);
  if (HasFatalFailure()) return;

  harness.Engine().SendApplicationPause(true);
  const Kept atTheBackground = Kept::Now();
  harness.Engine().SendApplicationPause(false);
  harness.RunSeconds(4);
  // What the moment ended in, as the next trip to the background keeps it.
  harness.Engine().SendApplicationPause(true);
  const Kept afterwards = Kept::Now();

  EXPECT_NE(afterwards, before) << "the moment settles something";
  EXPECT_EQ(atTheBackground, afterwards);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, MomentsInBetweenTest,
    ::testing::Values(Moment{"AMergeGliding", false, &MomentsInBetweenTest::MergeGliding},
                      Moment{"TwoOfTheBiggestGliding", false, &MomentsInBetweenTest::TheBiggestGliding},
                      Moment{"TheClearOut", false, &MomentsInBetweenTest::ClearOut},
                      Moment{"TheWinningFruitFlying", true, &MomentsInBetweenTest::WinningFruitFlying}),
    CaseName());

}  // namespace
}  // namespace plumora::testing
