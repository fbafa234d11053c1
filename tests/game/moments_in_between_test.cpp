// The moments in between, while something the game started is still under way (a merge gliding
// together or its fruit being born, the clear-out after a loss, the last goal fruit flying to its
// icon):
// - the game goes to the background: a phone may end the app there without another frame, so
//   what the player keeps must be what the moment would have ended in, and letting the moment end
//   afterwards changes nothing again;
// - the player leaves a level or gives it up: a merge that ends afterwards does not win it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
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
#include "ui/welcome/panel_welcome.h"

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

// The play window with the helpers to start what is under way in it.
class InBetweenFixture : public PlayFixture {
 public:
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
  // Runs until a piece of `level` is in the box (a merge's fruit is there from its birth on).
  void UntilBorn(int level) {
    ASSERT_TRUE(harness.RunUntil([&] {
      auto pieces = Pieces();
      return std::any_of(pieces.begin(), pieces.end(), [&](Watermelon* piece) { return piece->cur_level() == level; });
    }, 1));
  }
  // Shows the play window for the first level won by one fruit of a level up to 6, as the map
  // does, continuing a saved game of it with `stepsLeft` when given; that fruit's level.
  int EnterALevelOfOneGoalFruit(std::optional<int> stepsLeft = std::nullopt) { return EnterALevelOfOneGoal(1, stepsLeft); }
  // As above, for the first level won by `count` fruits of one level up to 6.
  int EnterALevelOfOneGoal(int count, std::optional<int> stepsLeft = std::nullopt) {
    // The rating window would take the result's place at its level; this player has rated.
    engine::PlayerPrefs::SetInt("Rating", 1);
    GlobalDataManager& data = GlobalDataManager::Instance();
    for (const LevelDataDefine& row : ExcelDataMgr::Instance().Config().LevelData) {
      std::vector<LevelGoal> goals = ParseSuccessCondition(row.Success_condition);
      if (row.Level_map != 1 || goals.size() != 1 || goals[0].count != count || goals[0].level > 6) continue;
      UIManager::Instance().HideWindow<Panel_MainGame>(Animate::No);
      data.passCP(row.List);
      data.curCheckPoint = row.List;
      if (stepsLeft) {
        PlayerSave_CheckPointData saved;
        saved.checkPoint = row.List;
        saved.step = *stepsLeft;
        saved.goalCounts = {count};
        saved.board.fruitDatas = {{1, 0, 0}};
        PlayerSave_CheckPointManager::Instance().SaveGame(saved);
      }
      ShowTheLevel();
      return goals[0].level;
    }
    ADD_FAILURE() << "no level of " << count << " fruits of one level in the table";
    return 2;
  }
  // The play window shown for the current level, as the map shows it.
  void ShowTheLevel() {
    game = UIManager::Instance().ShowWindow<Panel_MainGame>(std::make_shared<UIWindowContextData>("", false));
    harness.RunSeconds(0.5f);
  }
  bool ResultShown(ResultType result) {
    auto* window = UIManager::Instance().GetWindow<Panel_Result>(AutoCreate::No, AutoShow::No);
    return window && window->IsShown() && window->IsWin() == (result == ResultType::Win);
  }
};

class MomentsInBetweenTest;

struct Moment {
  std::string name;
  // Starts the moment and runs until it is under way.
  std::function<void(MomentsInBetweenTest&)> start;
};

std::ostream& operator<<(std::ostream& out, const Moment& moment) { return out << moment.name; }

class MomentsInBetweenTest : public InBetweenFixture, public ::testing::WithParamInterface<Moment> {
 public:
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
    PlacePair(EnterALevelOfOneGoalFruit() - 1);
    ASSERT_TRUE(harness.RunUntil([&] { return game->LevelMode()->IsWon(); }, 1));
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
    ::testing::Values(Moment{"AMergeGliding", &MomentsInBetweenTest::MergeGliding},
                      Moment{"TwoOfTheBiggestGliding", &MomentsInBetweenTest::TheBiggestGliding},
                      Moment{"TheClearOut", &MomentsInBetweenTest::ClearOut},
                      Moment{"TheWinningFruitFlying", &MomentsInBetweenTest::WinningFruitFlying}),
    CaseName());

// --- leaving a level while its goal fruit is being made

struct Leaving {
  std::string name;
  enum Way { Home, GivingUp } way;
  // The goal fruit's merge is still gliding, or the fruit is being born (then a goal takes it).
  bool whileBorn;
};

std::ostream& operator<<(std::ostream& out, const Leaving& leaving) { return out << leaving.name; }

class LeavingALevelTest : public InBetweenFixture, public ::testing::WithParamInterface<Leaving> {};

TEST_P(LeavingALevelTest, AMergeEndingAfterwardsDoesNotWinIt) {
  const Leaving& leaving = GetParam();
  // Giving up is offered by the countdown once the steps have run out.
  const int goal = EnterALevelOfOneGoalFruit(leaving.way == Leaving::GivingUp ? std::optional<int>(0) : std::nullopt);
  if (HasFailure()) return;
  GlobalDataManager& data = GlobalDataManager::Instance();
  const int level = data.curCheckPoint;
  if (leaving.way == Leaving::Home) {
    // Merges go on under the pause panel, whose Home is the way out.
    ASSERT_TRUE(TapPart("btn_pause"));
    harness.RunSeconds(0.5f);
  } else {
    ASSERT_TRUE(harness.RunUntil([&] { return game->LevelMode()->IsCountdownRunning(); },
                                 CheckPointMode::kStepCheckSeconds + 1));
  }
  PlacePair(goal - 1);
  if (leaving.whileBorn)
    UntilBorn(goal);
  else
    UntilAMergeGlides();
  if (HasFatalFailure()) return;
  ASSERT_FALSE(game->LevelMode()->IsWon());
  ASSERT_TRUE(TapPart(leaving.way == Leaving::Home ? "btn_main" : "btn_closeStep"));
  harness.RunSeconds(3);

  EXPECT_EQ(data.passCP(), level) << "not won";
  EXPECT_FALSE(ResultShown(ResultType::Win));
  if (leaving.way == Leaving::Home) {
    EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Welcome>());
    EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_Result>()) << "nothing pops up over the menu";
    EXPECT_TRUE(PlayerSave_CheckPointManager::Instance().SavedGameOf(level)) << "the level left stays to continue";
  } else {
    EXPECT_TRUE(ResultShown(ResultType::Lose));
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingALevelTest,
                         ::testing::Values(Leaving{"HomeWhileItsMergeGlides", Leaving::Home, false},
                                           Leaving{"HomeWhileItIsBorn", Leaving::Home, true},
                                           Leaving{"GivingUpWhileItIsBorn", Leaving::GivingUp, true}),
                         CaseName());


// --- a level game saved while a goal fruit is being made

struct SavedMidGoal {
  std::string name;
  enum Way { Home, Background } way;
  // The goal fruit's merge is still gliding, or the fruit is being born (then a goal takes it).
  bool whileBorn;
  // The goal's count; with 1 the fruit under way meets the last goal.
  int goalCount;
};

std::ostream& operator<<(std::ostream& out, const SavedMidGoal& saved) { return out << saved.name; }

class SavedMidGoalTest : public InBetweenFixture, public ::testing::WithParamInterface<SavedMidGoal> {};

// What the merge under way would have ended in is what the level continues from: the goal counted
// and its fruit gone from the box (it would have flown to its icon), or, for the last goal, the
// level won as it continues.
TEST_P(SavedMidGoalTest, ItContinuesWithThatGoalCounted) {
  const SavedMidGoal& saved = GetParam();
  const int goal = EnterALevelOfOneGoal(saved.goalCount);
  if (HasFailure()) return;
  GlobalDataManager& data = GlobalDataManager::Instance();
  const int level = data.curCheckPoint;
  if (saved.way == SavedMidGoal::Home) {
    ASSERT_TRUE(TapPart("btn_pause"));
    harness.RunSeconds(0.5f);
  }
  PlacePair(goal - 1);
  if (saved.whileBorn)
    UntilBorn(goal);
  else
    UntilAMergeGlides();
  if (HasFatalFailure()) return;
  ASSERT_EQ(game->LevelMode()->OpenCounts(), std::vector<int>{saved.goalCount}) << "not taken yet";

  if (saved.way == SavedMidGoal::Home) {
    ASSERT_TRUE(TapPart("btn_main"));
    harness.RunSeconds(1);
  } else {
    // Ended in the background: nothing runs after the save but the next start.
    harness.Engine().SendApplicationPause(true);
    UIManager::Instance().HideWindow<Panel_MainGame>(Animate::No);
  }
  const PlayerSave_CheckPointData* kept = PlayerSave_CheckPointManager::Instance().SavedGameOf(level);
  ASSERT_TRUE(kept) << "the level left stays to continue";
  EXPECT_EQ(kept->goalCounts, std::vector<int>{saved.goalCount - 1});
  for (const FruitData& piece : kept->board.fruitDatas) EXPECT_NE(piece.fruitLevel, goal) << "it flew to its icon";
  EXPECT_EQ(data.passCP(), level) << "not won before it continues";

  UIManager::Instance().HideWindow<Panel_Welcome>(Animate::No);
  data.curCheckPoint = level;
  ShowTheLevel();
  harness.RunSeconds(1);
  if (saved.goalCount > 1) {
    EXPECT_EQ(game->LevelMode()->OpenCounts(), std::vector<int>{saved.goalCount - 1});
    for (Watermelon* piece : Pieces()) EXPECT_NE(piece->cur_level(), goal);
    EXPECT_EQ(game->State(), GameState::playing);
  } else {
    EXPECT_TRUE(ResultShown(ResultType::Win));
    EXPECT_EQ(data.passCP(), level + 1);
    EXPECT_FALSE(PlayerSave_CheckPointManager::Instance().SavedGameOf(level)) << "a won level has no game to continue";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Saves, SavedMidGoalTest,
    ::testing::Values(SavedMidGoal{"HomeWhileItsMergeGlides", SavedMidGoal::Home, false, 2},
                      SavedMidGoal{"TheBackgroundWhileItIsBorn", SavedMidGoal::Background, true, 2},
                      SavedMidGoal{"HomeWhileTheLastIsBorn", SavedMidGoal::Home, true, 1},
                      SavedMidGoal{"TheBackgroundWhileTheLastGlides", SavedMidGoal::Background, false, 1}),
    CaseName());

}  // namespace
}  // namespace plumora::testing
