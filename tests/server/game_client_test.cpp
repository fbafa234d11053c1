// The game's own rank client (its bodies, its encryption with the shipped public key, curl on the
// frame loop, its reply records) against the rank service: both halves of the wire agree.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include "app/app_init.h"
#include "rank/corvel_rank_helper.h"
#include "rank/rank_fixture.h"
#include "server/live_service.h"

namespace rankd::testing {
namespace {

using plumora::CorvelRankHelper;
using plumora::RankRequestType;
using plumora::testing::RunToEnd;

class GameClientTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    // The client's timestamps are the wall clock of the player's zone; in UTC they are Unix time.
    setenv("TZ", "UTC", 1);
    tzset();
    ASSERT_TRUE(service_.Ready());
    // The client stamps its blocks with the game's clock; the service judges them by its own.
    service_.SetNow(game_.Clock().Now().time_since_epoch().count());
    auto* init = game_.Scene().FindObjectOfType<plumora::AppInit>();
    ASSERT_TRUE(init);
    ASSERT_TRUE(game_.RunUntil([&] { return init->Finished(); }, 5));
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }

  std::shared_ptr<plumora::ServerPostScoreResult> Post(std::string id, std::string name, int score) {
    auto outcome = RunToEnd(game_, CorvelRankHelper::PostRankDataWithResult(id, name, score, "Thai"));
    EXPECT_FALSE(outcome.error);
    return outcome.value.value_or(nullptr);
  }

  LiveService service_{GetParam()};
  plumora::testing::GameHarness game_{{.rankUrl = "http://127.0.0.1:" + std::to_string(service_.Port()) + "/rank"}};
};

TEST_P(GameClientTest, ScoresBoardsAndNeighboursRoundTrip) {
  auto first = Post("id-a", "สมชาย 🍉", 900);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Username, "สมชาย 🍉");
  EXPECT_EQ(first->RankHis, "1");
  auto second = Post("id-b", "王小明", 1200);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->RankDay, "1");
  EXPECT_EQ(second->RankMonth, "1");
  EXPECT_EQ(second->RankDay_User, "2");

  auto board = RunToEnd(game_, CorvelRankHelper::GetRankData(RankRequestType::HistoryBestWithAllServer, ""));
  auto* history = dynamic_cast<plumora::ServerAllRankData_HistoryBest*>(board.value.value_or(nullptr).get());
  ASSERT_TRUE(history && history->Rank);
  ASSERT_EQ(history->Rank->size(), 2u);
  EXPECT_EQ((*history->Rank)[0].Username, "王小明");
  EXPECT_EQ((*history->Rank)[1].History_Score, "900");

  auto country = RunToEnd(game_, CorvelRankHelper::GetRankData(RankRequestType::DailyWithCountry, "Thai"));
  auto* today = dynamic_cast<plumora::ServerCountryRankData_Daily*>(country.value.value_or(nullptr).get());
  ASSERT_TRUE(today && today->Rank);
  EXPECT_EQ(today->Rank->size(), 2u);

  auto strip = RunToEnd(game_, CorvelRankHelper::GetUserNeighborRankData("id-a"));
  auto neighbours = strip.value.value_or(nullptr);
  ASSERT_TRUE(neighbours && neighbours->RankDay && neighbours->RankDay->size() == 3);
  EXPECT_EQ((*neighbours->RankDay)[0].Username, "王小明");
  EXPECT_EQ((*neighbours->RankDay)[1].RankDay, "2");
  EXPECT_EQ((*neighbours->RankDay)[2].RankDay, "0");
  EXPECT_EQ(neighbours->RankDayNumber, "2");
  EXPECT_EQ(neighbours->RankHisNumber, "2");

  auto personal = RunToEnd(game_, CorvelRankHelper::GetUserRankData("id-a"));
  auto record = personal.value.value_or(nullptr);
  ASSERT_TRUE(record && record->Rank);
  EXPECT_EQ(record->Rank->RankHistory, "2");
  EXPECT_EQ(record->Rank->History_Score, "900");
}

INSTANTIATE_TEST_SUITE_P(Stores, GameClientTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Redis), StoreName);

}  // namespace
}  // namespace rankd::testing
