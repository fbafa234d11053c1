// The level mode through the real play window, physics and result windows: the set-up of a level
// from its row, goals counted by the fruits merges make, the step budget with its check and
// countdown, how a win moves the player on, and what Home, Restart and the background do while a
// check or a goal flight is still under way.
#include "game/check_point_mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "config/excel_data_mgr.h"
#include "engine/app/log.h"
#include "engine/gui/text.h"
#include "game/level_goal_list.h"
#include "game/panel_result.h"
#include "game/play_fixture.h"
#include "save/global_data_manager.h"
#include "save/player_save_check_point_manager.h"
#include "save/player_save_level_manager.h"
#include "services/rating/panel_rating.h"
#include "support/temp_dir.h"
#include "ui/ui_tools.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora::testing {
namespace {

// The merge glide, the birth, and the flight to the goal icon, with a little to spare.
constexpr float kMergeAndFlight = 1.3f;

class CheckPointModeTest : public PlayFixture {
 protected:
  void SetUp() override {
    // Rated already, so that level 5 wins like any other unless a test says otherwise.
    engine::PlayerPrefs::SetInt("Rating", 1);
    PlayFixture::SetUp();
  }
  UIWindowContextDataPtr WindowData() override { return std::make_shared<UIWindowContextData>("", false); }

  GlobalDataManager& Data() { return GlobalDataManager::Instance(); }
  CheckPointMode& Mode() { return *game->LevelMode(); }

  // The first level whose row satisfies `wanted`.
  int FindLevel(const std::function<bool(const LevelDataDefine&, const std::vector<LevelGoal>&)>& wanted) {
    for (const LevelDataDefine& row : ExcelDataMgr::Instance().Config().LevelData)
      if (wanted(row, ParseSuccessCondition(row.Success_condition))) return row.List;
    ADD_FAILURE() << "no level of the table fits";
    return 1;
  }
  const LevelDataDefine& Row(int level) { return *Data().GetLevelInfo(level); }

  // Shows the play window for `level` as the map does.
  void Enter(int level, int unlocked = 0) {
    Data().passCP(std::max(unlocked, level));
    UIManager::Instance().HideWindow<Panel_MainGame>(Animate::No);
    Data().curCheckPoint = level;
    game = UIManager::Instance().ShowWindow<Panel_MainGame>(WindowData());
    harness.RunSeconds(0.5f);
  }

  // Two touching pieces of `level - 1` on the floor, which merge into one of `level`.
  void MakeFruit(int level, float x = 0) {
    float floor = -game->Creater()->GetWatermelonParent().RectSize().y / 2;
    Watermelon& a = Place(level - 1, {x, 0});
    float r = a.Height() / 2;
    a.Node().SetLocalPosition({x - r + 2, floor + r, 0});
    Place(level - 1, {x + r - 2, floor + r});
  }
  // A weightless piece at the danger line, which loses a game still being played 1.5 s later.
  void PutOnTheLine() {
    Watermelon& piece = Place(2, {0, game->DangerLine()->LocalPosition().y});
    piece.Body()->SetGravityScale(0);
    piece.gravity = 0;
  }
  int PiecesOfLevel(int level) {
    auto pieces = Pieces();
    return static_cast<int>(std::count_if(pieces.begin(), pieces.end(), [&](auto* p) { return p->cur_level() == level; }));
  }
  std::string GoalLabel(int index) {
    engine::SceneNode* target = UITools::FindDeepChild(game->Node(), "tra_target");
    engine::SceneNode* goal = target->Child(index + 1);  // after the hidden template
    return goal->Find("img_bg/txt_num")->GetComponent<engine::Text>()->text();
  }
  bool ResultShown(ResultType result) {
    auto* window = UIManager::Instance().GetWindow<Panel_Result>(AutoCreate::No, AutoShow::No);
    return window && window->IsShown() && window->IsWin() == (result == ResultType::Win);
  }
  bool AnyResult() { return UIManager::Instance().IsWindowShown<Panel_Result>(); }
  // A button of another window (several windows have buttons of the same names).
  void PressIn(std::string_view window, std::string_view board, std::string_view button) {
    engine::SceneNode* root = harness.Find(window);
    ASSERT_TRUE(root) << window;
    engine::SceneNode* part = board.empty() ? root : root->FindDescendant(board);
    ASSERT_TRUE(part) << board;
    engine::SceneNode* node = UITools::FindDeepChild(*part, button);
    ASSERT_TRUE(node && node->ActiveInHierarchy()) << button;
    engine::Vector2 at = harness.ScreenCenter(*node);
    engine::Input::PointerDown(0, at);
    harness.RunFrames(1);
    engine::Input::PointerUp(0, at);
    harness.RunFrames(1);
  }
  // One drop through the real touch path, and the next fruit hanging again.
  void Drop() {
    ASSERT_TRUE(harness.RunUntil([&] { return game->HeldWatermelon() != nullptr; }, 1));
    harness.RunSeconds(0.45f);  // the drop cooldown
    Watermelon* held = game->HeldWatermelon();
    ASSERT_TRUE(harness.Tap("img_dragArea"));
    // A tap glides the cloud to the finger first.
    ASSERT_TRUE(harness.RunUntil([&] { return game->HeldWatermelon() != held; }, 1));
  }
  // A saved game of `level` with `step` steps left and the given open counts, as the background
  // leaves one.
  void SaveLevelGame(int level, int step, std::vector<int> counts) {
    PlayerSave_CheckPointData saved;
    saved.checkPoint = level;
    saved.step = step;
    saved.goalCounts = std::move(counts);
    saved.board.fruitDatas = {{1, 0, 0}};
    PlayerSave_CheckPointManager::Instance().SaveGame(saved);
  }
};

TEST_F(CheckPointModeTest, SettingUpShowsTheGoalsInOrderTheShapeAndTheBudget) {
  int level = FindLevel([](const LevelDataDefine& row, const auto& goals) { return goals.size() == 3 && row.Level_map >= 2; });
  Enter(level);
  std::vector<LevelGoal> goals = ParseSuccessCondition(Row(level).Success_condition);
  engine::SceneNode* target = UITools::FindDeepChild(game->Node(), "tra_target");
  ASSERT_TRUE(target && target->ActiveInHierarchy());
  ASSERT_EQ(target->ChildCount(), 4) << "the template and three goals";
  EXPECT_FALSE(target->Child(0)->ActiveSelf()) << "the template stays hidden";
  for (size_t i = 0; i < goals.size(); ++i) {
    EXPECT_EQ(target->Child(static_cast<int>(i) + 1)->Name(), goals[i].levelText);
    EXPECT_EQ(GoalLabel(static_cast<int>(i)), std::to_string(goals[i].count));
  }
  EXPECT_EQ(harness.ReadText("txt_step"), std::to_string(Row(level).Level_step));
  engine::SceneNode* shapes = UITools::FindDeepChild(game->Node(), "tra_cpShape");
  engine::SceneNode* shape = shapes->Find("tra_cpShape" + std::to_string(Row(level).Level_map));
  ASSERT_TRUE(shape);
  EXPECT_TRUE(shape->ActiveInHierarchy());
  EXPECT_FALSE(UITools::FindDeepChild(game->Node(), "tra_bg")->ActiveSelf()) << "the endless scenery is hidden";

  // The next level of another shape hides this one.
  int other = FindLevel([&](const LevelDataDefine& row, const auto&) { return row.Level_map != Row(level).Level_map; });
  Enter(other);
  EXPECT_FALSE(shape->ActiveSelf());
  EXPECT_EQ(target->ChildCount(), 1 + static_cast<int>(ParseSuccessCondition(Row(other).Success_condition).size()));
}

TEST_F(CheckPointModeTest, AGoalTakesItsFruitsUntilMetAndAnExtraOneStaysInTheBox) {
  // Two goals, so that meeting the first does not end the level.
  int level = FindLevel([](const LevelDataDefine& row, const auto& goals) {
    return row.Level_map == 1 && goals.size() == 2 && goals[0].level >= 3 && goals[0].level <= 5 && goals[0].count >= 2;
  });
  Enter(level);
  LevelGoal goal = ParseSuccessCondition(Row(level).Success_condition)[0];
  for (int made = 1; made <= goal.count + 1; ++made) {
    SCOPED_TRACE(made);
    MakeFruit(goal.level);
    harness.RunSeconds(kMergeAndFlight);
    EXPECT_EQ(Mode().OpenCounts()[0], std::max(0, goal.count - made));
    EXPECT_EQ(PiecesOfLevel(goal.level), made > goal.count ? 1 : 0) << "only the extra fruit stays";
  }
  engine::SceneNode* first = UITools::FindDeepChild(game->Node(), "tra_target")->Child(1);
  EXPECT_FALSE(first->Find("img_bg/txt_num")->ActiveSelf());
  EXPECT_TRUE(first->Find("img_bg/img_zero")->ActiveSelf());
  EXPECT_FALSE(AnyResult());
  EXPECT_EQ(game->State(), GameState::playing);
}

TEST_F(CheckPointModeTest, TwoFruitsOfAGoalMadeTogetherBothCountAndTheLabelFollowsTheFlights) {
  int level = FindLevel([](const LevelDataDefine& row, const auto& goals) {
    return row.Level_map == 1 && goals.size() == 2 && goals[0].level <= 5 && goals[0].count >= 3;
  });
  Enter(level);
  LevelGoal goal = ParseSuccessCondition(Row(level).Success_condition)[0];
  MakeFruit(goal.level, -250);
  MakeFruit(goal.level, 250);
  harness.RunSeconds(0.5f);
  EXPECT_EQ(Mode().OpenCounts()[0], goal.count - 2) << "counted when made";
  EXPECT_EQ(GoalLabel(0), std::to_string(goal.count)) << "shown when the fruit arrives";
  harness.RunSeconds(kMergeAndFlight);
  EXPECT_EQ(GoalLabel(0), std::to_string(goal.count - 2));
}

// A newborn fruit can meet another of its level before its birth ends; the goal hears of it only
// then, while the two are already merging.
TEST_F(CheckPointModeTest, AGoalFruitAlreadyMergingAwayIsNotTakenAndWhatItBecomesStaysInTheBox) {
  int level = FindLevel([](const LevelDataDefine& row, const auto& goals) {
    return row.Level_map == 1 && goals.size() == 2 && goals[0].level <= 5 && goals[0].count >= 2;
  });
  Enter(level);
  LevelGoal goal = ParseSuccessCondition(Row(level).Success_condition)[0];
  MakeFruit(goal.level + 1);  // two fruits of the goal's level, touching
  Watermelon* merging = nullptr;
  ASSERT_TRUE(harness.RunUntil([&] {
    for (Watermelon* piece : Pieces())
      if (!piece->isCollider) merging = piece;
    return merging != nullptr;
  }, 1));
  game->TryToAchieveGoals(goal.level, *merging);
  EXPECT_EQ(Mode().OpenCounts()[0], goal.count);
  harness.RunSeconds(kMergeAndFlight);
  // The fruit the merge makes is in the box, or taken by a goal of its own level; nothing is left
  // in the air.
  LevelGoal next = ParseSuccessCondition(Row(level).Success_condition)[1];
  int takenByNext = next.level == goal.level + 1 ? next.count - Mode().OpenCounts()[1] : 0;
  EXPECT_EQ(PiecesOfLevel(goal.level + 1) + takenByNext, 1);
  EXPECT_EQ(UITools::FindDeepChild(game->Node(), "tra_goalFlights")->ChildCount(), 0);
}

TEST_F(CheckPointModeTest, MeetingEveryGoalWinsAndEndsTheGame) {
  int level = FindLevel([](const LevelDataDefine& row, const auto& goals) {
    return row.Level_map == 1 && goals.size() == 1 && goals[0].level <= 6 && goals[0].count == 1;
  });
  Enter(level);
  int goalLevel = ParseSuccessCondition(Row(level).Success_condition)[0].level;
  MakeFruit(goalLevel);
  ASSERT_TRUE(harness.RunUntil([&] { return Mode().IsWon(); }, 1));
  EXPECT_EQ(game->State(), GameState::over) << "no more drops, no second win";
  EXPECT_FALSE(AnyResult()) << "the result waits for the fruit to reach its icon";
  // A piece over the danger line cannot lose a game already won.
  PutOnTheLine();
  harness.RunSeconds(kMergeAndFlight);
  EXPECT_TRUE(ResultShown(ResultType::Win));
  harness.RunSeconds(3);
  EXPECT_TRUE(ResultShown(ResultType::Win));
  EXPECT_EQ(Data().curCheckPoint, level + 1);
  EXPECT_EQ(Data().passCP(), level + 1);

  // Next starts the new level with its own goals and budget.
  harness.RunSeconds(0.5f);
  PressIn("Panel_Result", "tra_win", "btn_next");
  harness.RunSeconds(0.5f);
  EXPECT_FALSE(AnyResult());
  EXPECT_EQ(game->State(), GameState::playing);
  EXPECT_EQ(harness.ReadText("txt_step"), std::to_string(Row(level + 1).Level_step));
  EXPECT_EQ(Mode().OpenCounts().size(), ParseSuccessCondition(Row(level + 1).Success_condition).size());
}

TEST_F(CheckPointModeTest, WinningMovesThePlayerOnAndUnlocksOnlyTheNextOfTheHighest) {
  struct Case {
    const char* what;
    bool earlier;
  };
  int level = FindLevel([](const LevelDataDefine& row, const auto& goals) {
    return row.List > 1 && row.Level_map == 1 && goals.size() == 1 && goals[0].level <= 6 && goals[0].count == 1;
  });
  int goalLevel = ParseSuccessCondition(Row(level).Success_condition)[0].level;
  for (Case c : {Case{"the highest unlocked level", false}, Case{"an earlier level", true}}) {
    SCOPED_TRACE(c.what);
    int unlocked = c.earlier ? level + 5 : level;
    Enter(level, unlocked);
    MakeFruit(goalLevel);
    ASSERT_TRUE(harness.RunUntil([&] { return AnyResult(); }, 3));
    EXPECT_EQ(Data().curCheckPoint, level + 1);
    EXPECT_EQ(Data().passCP(), c.earlier ? unlocked : level + 1);
    UIManager::Instance().DestroyWindow<Panel_Result>();
    harness.RunSeconds(0.5f);
  }
}

TEST_F(CheckPointModeTest, TheLastStepStartsTheCheckAndGoalsMetWithinItStillWin) {
  int level = FindLevel([](const LevelDataDefine& row, const auto& goals) {
    return row.Level_map == 1 && goals.size() == 1 && goals[0].level <= 6;
  });
  SaveLevelGame(level, 1, {1});
  Enter(level);
  ASSERT_EQ(Mode().Step(), 1) << "the saved game resumed";
  Drop();
  EXPECT_EQ(Mode().Step(), 0);
  EXPECT_EQ(harness.ReadText("txt_step"), "0");
  EXPECT_TRUE(Mode().IsStepCheckRunning());
  harness.RunSeconds(2);
  MakeFruit(ParseSuccessCondition(Row(level).Success_condition)[0].level);
  ASSERT_TRUE(harness.RunUntil([&] { return AnyResult(); }, 3));
  EXPECT_TRUE(ResultShown(ResultType::Win));
  EXPECT_FALSE(Mode().IsStepCheckRunning());
  EXPECT_FALSE(Mode().IsCountdownRunning()) << "no countdown after a win";
}

TEST_F(CheckPointModeTest, RunningOutOfStepsLosesAfterTheCheckAndTheCountdownOrAtOnceOnClose) {
  struct Case {
    const char* what;
    bool closeStep;
  };
  int level = FindLevel([](const LevelDataDefine& row, const auto& goals) { return row.Level_map == 1 && goals.size() == 1; });
  for (Case c : {Case{"waiting it out", false}, Case{"btn_closeStep", true}}) {
    SCOPED_TRACE(c.what);
    SaveLevelGame(level, 1, {ParseSuccessCondition(Row(level).Success_condition)[0].count});
    Enter(level);
    Drop();
    harness.RunSeconds(CheckPointMode::kStepCheckSeconds - 0.2f);
    EXPECT_FALSE(Mode().IsCountdownRunning());
    harness.RunSeconds(0.4f);
    ASSERT_TRUE(Mode().IsCountdownRunning());
    EXPECT_TRUE(UITools::FindDeepChild(game->Node(), "btn_closeStep")->ActiveInHierarchy());
    harness.RunSeconds(1);  // 1.2 s into the countdown
    auto* live = UITools::FindDeepChild(game->Node(), "img_stepLive")->GetComponent<engine::Image>();
    EXPECT_NEAR(live->fillAmount, (CheckPointMode::kStepCountdownSeconds - 1.2f) / CheckPointMode::kStepCountdownSeconds,
                0.01f);
    if (c.closeStep) {
      ASSERT_TRUE(TapPart("btn_closeStep"));
      harness.RunFrames(2);
      EXPECT_TRUE(ResultShown(ResultType::Lose)) << "at once";
    } else {
      harness.RunSeconds(CheckPointMode::kStepCountdownSeconds - 1.4f);
      EXPECT_FALSE(AnyResult());
      harness.RunSeconds(0.4f);
      EXPECT_TRUE(ResultShown(ResultType::Lose));
    }
    EXPECT_EQ(game->State(), GameState::over) << "the danger line cannot lose it again";
    harness.RunSeconds(3);
    UIManager::Instance().DestroyWindow<Panel_Result>();
    harness.RunSeconds(0.5f);
  }
}

// Sent to the background during the check or the countdown: the resumed game has no step to spare
// and its check starts again, so it cannot be played on without one.
TEST_F(CheckPointModeTest, AGameSavedWithoutStepsLeftStartsItsCheckAgainWhenResumed) {
  int level = FindLevel([](const LevelDataDefine& row, const auto& goals) { return row.Level_map == 1 && goals.size() == 1; });
  SaveLevelGame(level, 0, {ParseSuccessCondition(Row(level).Success_condition)[0].count});
  Enter(level);
  EXPECT_EQ(Mode().Step(), 0);
  EXPECT_TRUE(Mode().IsStepCheckRunning());
  harness.RunSeconds(CheckPointMode::kStepCheckSeconds + CheckPointMode::kStepCountdownSeconds + 0.5f);
  EXPECT_TRUE(ResultShown(ResultType::Lose));
}

TEST_F(CheckPointModeTest, ARestartAfterALossShowsFullCountsAndTheFullBudget) {
  int level = FindLevel([](const LevelDataDefine& row, const auto& goals) {
    return row.Level_map == 1 && goals.size() == 2 && goals[0].level <= 5 && goals[0].count >= 2;
  });
  Enter(level);
  std::vector<LevelGoal> goals = ParseSuccessCondition(Row(level).Success_condition);
  MakeFruit(goals[0].level);
  harness.RunSeconds(kMergeAndFlight);
  Drop();
  ASSERT_EQ(Mode().OpenCounts()[0], goals[0].count - 1);
  // The danger line ends it: a piece held above the line.
  PutOnTheLine();
  ASSERT_TRUE(harness.RunUntil([&] { return AnyResult(); }, 8));
  EXPECT_TRUE(ResultShown(ResultType::Lose));
  harness.RunSeconds(0.5f);
  PressIn("Panel_Result", "tra_lose", "btn_restart");
  harness.RunSeconds(0.5f);
  EXPECT_FALSE(AnyResult());
  EXPECT_EQ(Mode().OpenCounts()[0], goals[0].count);
  EXPECT_EQ(GoalLabel(0), std::to_string(goals[0].count));
  EXPECT_EQ(harness.ReadText("txt_step"), std::to_string(Row(level).Level_step));
  EXPECT_EQ(game->State(), GameState::playing);
}

TEST_F(CheckPointModeTest, TheRatingWindowTakesTheResultsPlaceOnceAndClosingItShowsTheWin) {
  engine::PlayerPrefs::SetInt("Rating", 0);
  int level = Data().showRatingCP;
  // Every goal met but one fruit of the first.
  std::vector<LevelGoal> goals = ParseSuccessCondition(Row(level).Success_condition);
  std::vector<int> open(goals.size(), 0);
  open[0] = 1;
  SaveLevelGame(level, 5, open);
  Enter(level);
  MakeFruit(goals[0].level);
  ASSERT_TRUE(harness.RunUntil([&] { return UIManager::Instance().IsWindowShown<Panel_Rating>(); }, 3));
  EXPECT_FALSE(AnyResult());
  EXPECT_EQ(Data().curCheckPoint, level + 1) << "won before the rating window";
  EXPECT_EQ(Data().passCP(), level + 1);
  harness.RunSeconds(0.6f);
  PressIn("Panel_Rating", "", "btn_close");
  ASSERT_TRUE(harness.RunUntil([&] { return AnyResult(); }, 2));
  EXPECT_TRUE(ResultShown(ResultType::Win));
  EXPECT_EQ(Data().curCheckPoint, level + 1) << "not moved on twice";
  EXPECT_EQ(Data().passCP(), level + 1);
}

TEST_F(CheckPointModeTest, TheLastLevelWonStaysTheLastAndSaysEveryLevelIsDone) {
  int last = Data().maxCP;
  std::vector<LevelGoal> goals = ParseSuccessCondition(Row(last).Success_condition);
  std::vector<int> open(goals.size(), 0);
  open[0] = 1;
  SaveLevelGame(last, 20, open);
  Enter(last);
  // The last level asks for a big fruit: two of the level below, put straight in.
  MakeFruit(goals[0].level);
  ASSERT_TRUE(harness.RunUntil([&] { return AnyResult(); }, 4));
  EXPECT_TRUE(ResultShown(ResultType::Win));
  EXPECT_EQ(Data().curCheckPoint, last);
  EXPECT_EQ(Data().passCP(), last);
  engine::SceneNode* win = harness.Find("Panel_Result")->FindDescendant("tra_win");
  EXPECT_FALSE(UITools::FindDeepChild(*win, "btn_next")->ActiveSelf());
  EXPECT_TRUE(UITools::FindDeepChild(*win, "txt_allDone")->ActiveSelf());
}

// The endless board waits for Continue whatever happens in the level mode.
TEST_F(CheckPointModeTest, TheLevelModeNeverTouchesTheSavedEndlessBoard) {
  PlayerSave_LevelManager& endless = PlayerSave_LevelManager::Instance();
  endless.SaveChallengeLevelData(321, 2, 3, {{4, 0.5f, -1.0f}, {2, -0.5f, -1.0f}}, engine::kMinJsonDate, 7);
  int level = FindLevel([](const LevelDataDefine& row, const auto&) { return row.Level_map == 1; });
  Enter(level);
  EXPECT_TRUE(Pieces().empty()) << "a level starts on an empty box";
  EXPECT_EQ(Data().score(), 0);
  Drop();
  TapPart("btn_pause");
  harness.RunSeconds(0.5f);
  TapPart("btn_restart");  // restart
  harness.RunSeconds(0.5f);
  PutOnTheLine();
  ASSERT_TRUE(harness.RunUntil([&] { return AnyResult(); }, 8));  // lost
  EXPECT_EQ(endless.data().fruitDatas.size(), 2u);
  EXPECT_EQ(endless.data().lastScore, 321);
}

TEST_F(CheckPointModeTest, ALevelLeftForTheBackgroundResumesOnlyIntoTheSameLevel) {
  int level = FindLevel([](const LevelDataDefine& row, const auto& goals) {
    return row.Level_map == 1 && goals.size() == 2 && goals[0].level <= 5 && goals[0].count >= 2;
  });
  Enter(level);
  MakeFruit(ParseSuccessCondition(Row(level).Success_condition)[0].level);
  harness.RunSeconds(kMergeAndFlight);
  Drop();
  Drop();
  harness.RunSeconds(1);
  std::vector<int> counts = Mode().OpenCounts();
  int step = Mode().Step();
  size_t pieces = Pieces().size();
  harness.Engine().SendApplicationPause(true);
  harness.RunFrames(1);
  EXPECT_EQ(PlayerSave_CheckPointManager::Instance().data().checkPoint, level);
  EXPECT_TRUE(PlayerSave_LevelManager::Instance().data().fruitDatas.empty()) << "not the endless slot";

  Enter(level);
  EXPECT_EQ(Mode().OpenCounts(), counts);
  EXPECT_EQ(Mode().Step(), step);
  EXPECT_EQ(Pieces().size(), pieces);
  EXPECT_EQ(PlayerSave_CheckPointManager::Instance().data().checkPoint, level)
      << "kept until the resumed game is saved again or ends: a crash now must not lose it";

  // Saved again and then another level: a fresh game there, and the saved one is gone.
  harness.Engine().SendApplicationPause(true);
  harness.RunFrames(1);
  Enter(level + 1);
  EXPECT_TRUE(Pieces().empty());
  EXPECT_EQ(Mode().Step(), Row(level + 1).Level_step);
  EXPECT_EQ(PlayerSave_CheckPointManager::Instance().data().checkPoint, 0);
}

// Leaving or restarting while something is still under way: nothing of the old game turns up later.
TEST_F(CheckPointModeTest, HomeOrRestartDuringTheStepCheckOrTheCountdownStopsThem) {
  struct Case {
    const char* what;
    float waitAfterLastStep;
    const char* button;
  };
  const Case cases[] = {
      {"Home during the check", 2, "btn_main"},
      {"Home during the countdown", 5, "btn_main"},
      {"Restart during the check", 2, "btn_restart"},
      {"Restart during the countdown", 5, "btn_restart"},
  };
  int level = FindLevel([](const LevelDataDefine& row, const auto& goals) { return row.Level_map == 1 && goals.size() == 1; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveLevelGame(level, 1, {ParseSuccessCondition(Row(level).Success_condition)[0].count});
    Enter(level);
    Drop();
    harness.RunSeconds(c.waitAfterLastStep);
    ASSERT_TRUE(TapPart("btn_pause"));
    harness.RunSeconds(0.5f);
    ASSERT_TRUE(TapPart(c.button));
    harness.RunSeconds(12);
    EXPECT_FALSE(AnyResult());
    EXPECT_FALSE(Mode().IsStepCheckRunning());
    EXPECT_FALSE(Mode().IsCountdownRunning());
    if (std::string_view(c.button) == "btn_restart") {
      EXPECT_EQ(Mode().Step(), Row(level).Level_step);
      EXPECT_EQ(game->State(), GameState::playing);
    }
  }
}

TEST_F(CheckPointModeTest, AWinUnderTheOpenPausePanelClosesItAndItsHomeWaitsForNoGame) {
  int level = FindLevel([](const LevelDataDefine& row, const auto& goals) {
    return row.Level_map == 1 && goals.size() == 1 && goals[0].level <= 6 && goals[0].count == 1;
  });
  Enter(level);
  ASSERT_TRUE(TapPart("btn_pause"));
  harness.RunSeconds(0.5f);
  MakeFruit(ParseSuccessCondition(Row(level).Success_condition)[0].level);
  ASSERT_TRUE(harness.RunUntil([&] { return Mode().IsWon(); }, 1));
  TapPart("btn_main");
  ASSERT_TRUE(harness.RunUntil([&] { return AnyResult(); }, 2));
  EXPECT_TRUE(ResultShown(ResultType::Win));
  EXPECT_FALSE(UITools::FindDeepChild(game->Node(), "tra_pause")->ActiveSelf());
  EXPECT_TRUE(game->IsShown());
}

TEST_F(CheckPointModeTest, HidingTheWindowWhileTheWinningFruitFliesKeepsTheWinWithoutAResult) {
  int level = FindLevel([](const LevelDataDefine& row, const auto& goals) {
    return row.Level_map == 1 && goals.size() == 1 && goals[0].level <= 6 && goals[0].count == 1;
  });
  Enter(level);
  MakeFruit(ParseSuccessCondition(Row(level).Success_condition)[0].level);
  ASSERT_TRUE(harness.RunUntil([&] { return Mode().IsWon(); }, 1));
  UIManager::Instance().HideWindow<Panel_MainGame>(Animate::No);
  harness.RunSeconds(3);
  EXPECT_FALSE(AnyResult());
  EXPECT_EQ(Data().passCP(), level + 1);
  EXPECT_EQ(Data().curCheckPoint, level + 1);
}

TEST_F(CheckPointModeTest, ScreenshotOfALevelInPlay) {
  int level = FindLevel([](const LevelDataDefine& row, const auto& goals) { return goals.size() == 3 && row.Level_map >= 4; });
  UIManager::Instance().HideWindow<Panel_Welcome>(Animate::No);
  Enter(level);
  for (int i = 0; i < 6; ++i) Drop();
  harness.RunSeconds(1.5f);
  TempDir dir;
  EXPECT_TRUE(harness.Screenshot((dir.path / "level_in_play.png").string()));

  // The last shape, out of steps: the countdown over the box.
  int last = FindLevel([](const LevelDataDefine& row, const auto& goals) { return row.Level_map == 6 && goals.size() == 2; });
  SaveLevelGame(last, 1, {1, 1});
  Enter(last);
  Drop();
  harness.RunSeconds(CheckPointMode::kStepCheckSeconds + 1.5f);
  EXPECT_TRUE(harness.Screenshot((dir.path / "level_out_of_steps.png").string()));
}

}  // namespace
}  // namespace plumora::testing
