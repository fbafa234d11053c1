// Leaderboards end to end: finished games of the real game submitted to our own rank service over
// loopback HTTP, the rank-up popup they lead to, and the boards and strip the player then sees.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include "app/app_init.h"
#include "engine/store/player_prefs.h"
#include "game/panel_lose.h"
#include "rank/panel_rank.h"
#include "rank/panel_rank_up.h"
#include "rank/rank_manager.h"
#include "rank_fixture.h"
#include "save/global_data_manager.h"
#include "save/player_save_score_manager.h"
#include "server/live_service.h"
#include "ui/ui.h"

namespace plumora::testing {
namespace {

// Runs the whole chain in one process: a real rank service on loopback, the game client pointed at
// its port, and the windows the player sees. Each finished game leaves its ranks and lists behind
// for the next step, so the games in the test must keep their order.
class LeaderboardsLiveTest : public ::testing::Test {
 protected:
  // The service's clock is set to the game's and local time is UTC, so both place a score in the
  // same day and month.
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    ASSERT_TRUE(service.Ready());
    service.SetNow(game.Clock().Now().time_since_epoch().count());
    engine::PlayerPrefs::SetString("UserName", "Tester");
    auto* init = game.Scene().FindObjectOfType<AppInit>();
    ASSERT_TRUE(game.RunUntil([&] { return init->Finished(); }, 5));
    if (engine::SceneNode* cover = game.Find("softLoadingObj")) cover->SetActive(false);
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }

  // A finished endless game as the play window records it, submitted, up to the window it ends on.
  void FinishGame(int score) {
    // The wait below ends as soon as either window is shown, so one left from the previous game
    // would end it before this submission had run.
    UIManager::Instance().HideWindow<Panel_Lose>(Animate::No);
    UIManager::Instance().HideWindow<Panel_RankUp>(Animate::No);
    // Recording comes first and does not depend on the submission: a score that is never sent
    // still enters the player's own lists.
    PlayerSave_ScoreManager::Instance().AddScore(score);
    RankManager::Instance().SubmitGameScore(score);
    ASSERT_TRUE(game.RunUntil(
        [] {
          return UIManager::Instance().IsWindowShown<Panel_Lose>() ||
                 UIManager::Instance().IsWindowShown<Panel_RankUp>();
        },
        30));
    game.RunSeconds(0.5f);
  }

  // Declared before the game, because the game's options need the port, and destroyed after it, so
  // the service outlives its client.
  rankd::testing::LiveService service{rankd::testing::StoreKind::Sqlite};
  GameHarness game{{.rankUrl = "http://127.0.0.1:" + std::to_string(service.Port()) + "/rank"}};
};

TEST_F(LeaderboardsLiveTest, AFinishedGameReachesTheBoardsAndRaisesTheRank) {
  // With 5000 already on the boards, the 1200 that follows comes second on all three, and 6000
  // then comes first.
  ASSERT_EQ(service.Submit("rival", "西瓜王", 5000).status, 200);
  FinishGame(1200);
  EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_RankUp>()) << "the first rank of all time";
  EXPECT_EQ(PlayerSave_ScoreManager::Instance().GetRankNum(), (RankNum{2, 2, 2}));

  FinishGame(6000);
  EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_RankUp>());
  EXPECT_EQ(PlayerSave_ScoreManager::Instance().GetRankNum(), (RankNum{1, 1, 1}));

  FinishGame(300);  // below today's best: not submitted
  EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Lose>());

  RankManager::Instance().Reacquire(nullptr);
  game.RunSeconds(1);
  // Boards 0 to 2 are the global ones and 3 is the player's own list for today. Tester sent 1200
  // and 6000, yet board 0 has one row for them, while board 3 has both and the unsent 300.
  auto boards = RunToEnd(game, RankManager::GetSixRankDatas());
  ASSERT_TRUE(boards.value);
  const RankData& today = (*boards.value)[0];
  ASSERT_EQ(today.scores, (std::vector<std::string>{"6000", "5000"})) << "each player's best, best first";
  EXPECT_EQ(today.data[0].Username, "Tester");
  EXPECT_EQ(today.data[1].Username, "西瓜王");
  EXPECT_EQ((*boards.value)[3].scores, (std::vector<std::string>{"6000", "1200", "300"}));

  UIManager::Instance().HideWindow<Panel_Lose>(Animate::No);
  UIManager::Instance().ShowWindow<Panel_Rank>();
  ASSERT_TRUE(game.RunUntil(
      [] {
        // AutoCreate::No and AutoShow::No keep the polling from bringing up the very window it
        // waits for.
        auto* panel = UIManager::Instance().GetWindow<Panel_Rank>(AutoCreate::No, AutoShow::No);
        return panel && panel->rankData_All_Personal && !panel->Loading();
      },
      10));
  game.RunSeconds(1);
  // Descends strip, row, part, because the same part names occur in several rows.
  auto text = [&](std::string_view strip, std::string_view row, std::string_view part) {
    engine::SceneNode* node =
        game.Find("rank_MainRank")->FindDescendant(strip)->FindDescendant(row)->FindDescendant(part);
    return node->GetComponent<engine::Text>()->text();
  };
  EXPECT_EQ(text("tra_serverRows", "row_2", "text_PlayerName"), "西瓜王");
  EXPECT_EQ(text("rank_ThreeRank", "row_player", "text_PlayerName"), "Tester");
  EXPECT_EQ(text("rank_ThreeRank", "row_player", "text_Medal"), "1");
}

}  // namespace
}  // namespace plumora::testing
