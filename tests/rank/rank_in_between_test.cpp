// An endless game's end on the boards while something is still under way there: its score on the
// way to a rank service slow to answer, or the rank-up popup that a real service's reply brought. The game going to the background and back, or the back key, at that moment: the player
// ends on the one game-over window with the game recorded once, and its restart starts a new game.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "game/panel_lose.h"
#include "game/play_fixture.h"
#include "rank/panel_rank_up.h"
#include "save/global_data_manager.h"
#include "save/player_save_level_manager.h"
#include "save/player_save_player_data_manager.h"
#include "server/live_service.h"
#include "support/case_names.h"
#include "support/loopback_http_server.h"
#include "rank/panel_rank.h"
#include "rank_screens_fixture.h"
#include "ui/popups/panel_waiting.h"

namespace plumora::testing {
namespace {

struct EndMoment {
  std::string name;
  // The score goes to a service that takes a second to turn it away, or to the real rank service,
  // whose first rank of all time brings the rank-up popup.
  enum Service { Slow, Answering } service;
  enum Way { BackgroundAndBack, BackKey } way;
};

std::ostream& operator<<(std::ostream& out, const EndMoment& moment) { return out << moment.name; }

// Both services stand before the game does, so the game can be pointed at one of them.
struct RankServices {
  RankServices() {
    setenv("TZ", "UTC", 1);
    tzset();
  }
  ~RankServices() {
    unsetenv("TZ");
    tzset();
  }
  rankd::testing::LiveService live{rankd::testing::StoreKind::Sqlite};
  LoopbackHttpServer slow{[](const LoopbackHttpServer::Request& request) {
    // Only a score keeps the player waiting; the boards are turned away at once.
    if (request.body.find(R"("inputs")") != std::string::npos) std::this_thread::sleep_for(std::chrono::seconds(1));
    return LoopbackHttpServer::Reply{503, R"({"error":"busy"})"};
  }};
  std::string UrlFor(EndMoment::Service service) const {
    return service == EndMoment::Slow ? slow.Url("/rank")
                                         : "http://127.0.0.1:" + std::to_string(live.Port()) + "/rank";
  }
};

class RankMomentTest : private RankServices, public PlayFixture, public ::testing::WithParamInterface<EndMoment> {
 protected:
  RankMomentTest() : PlayFixture({.rankUrl = UrlFor(GetParam().service)}) {}

  void SetUp() override {
    ASSERT_TRUE(live.Ready());
    live.SetNow(harness.Clock().Now().time_since_epoch().count());
    PlayFixture::SetUp();
  }

  // A fruit left above the danger line ends the game with `score`.
  void LoseTheGame(int score) {
    GlobalDataManager::Instance().score(score);
    Watermelon& high = Place(2, {0, game->DangerLine()->LocalPosition().y});
    high.Body()->SetGravityScale(0);
    high.gravity = 0;
    ASSERT_TRUE(harness.RunUntil([&] { return game->State() == GameState::over; }, 3));
  }
  void Back() {
    engine::Input::KeyDown(engine::KeyCode::Escape);
    harness.RunFrames(1);
    engine::Input::KeyUp(engine::KeyCode::Escape);
    harness.RunFrames(1);
  }
  template <class W>
  static bool Shown() {
    return UIManager::Instance().IsWindowShown<W>();
  }
};

TEST_P(RankMomentTest, TheGameEndsOnceOnTheGameOverWindow) {
  const EndMoment& moment = GetParam();
  PlayerSave_PlayerDataManager& player = PlayerSave_PlayerDataManager::Instance();
  const int roundsBefore = player.gameRounds();
  LoseTheGame(1200);
  if (HasFatalFailure()) return;
  if (moment.service == EndMoment::Slow)
    ASSERT_TRUE(harness.RunUntil([] { return Shown<Panel_Waiting>(); }, 5)) << "the score is on its way";
  else
    ASSERT_TRUE(harness.RunUntil([] { return Shown<Panel_RankUp>(); }, 10)) << "the first rank of all time";
  harness.RunSeconds(0.1f);

  if (moment.way == EndMoment::BackgroundAndBack) {
    harness.Engine().SendApplicationPause(true);
    harness.RunSeconds(0.5f);
    harness.Engine().SendApplicationPause(false);
  } else {
    Back();
  }
  // The slow reply, and the rank-up popup closed by its button.
  ASSERT_TRUE(harness.RunUntil([] { return Shown<Panel_Lose>() || Shown<Panel_RankUp>(); }, 60));
  harness.RunSeconds(0.5f);
  if (Shown<Panel_RankUp>()) {
    auto* rankUp = UIManager::Instance().GetWindow<Panel_RankUp>(AutoCreate::No, AutoShow::No);
    ASSERT_TRUE(TapIn(*rankUp, "btn_Close"));
    harness.RunSeconds(1);
  }

  EXPECT_TRUE(Shown<Panel_Lose>());
  EXPECT_FALSE(Shown<Panel_RankUp>());
  EXPECT_FALSE(Shown<Panel_Waiting>());
  EXPECT_EQ(game->State(), GameState::over);
  EXPECT_EQ(player.gameRounds(), roundsBefore + 1) << "recorded once";
  EXPECT_EQ(GlobalDataManager::Instance().highest_score(), 1200);
  EXPECT_TRUE(PlayerSave_LevelManager::Instance().data().fruitDatas.empty()) << "a lost game is never saved";

  auto* lose = UIManager::Instance().GetWindow<Panel_Lose>(AutoCreate::No, AutoShow::No);
  ASSERT_TRUE(lose && TapIn(*lose, "btn_restart"));
  harness.RunSeconds(1);
  EXPECT_FALSE(Shown<Panel_Lose>());
  EXPECT_EQ(game->State(), GameState::playing);
  EXPECT_EQ(GlobalDataManager::Instance().score(), 0);
  EXPECT_EQ(player.gameRounds(), roundsBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, RankMomentTest,
    ::testing::Values(EndMoment{"TheBackgroundWhileTheScoreWaits", EndMoment::Slow, EndMoment::BackgroundAndBack},
                      EndMoment{"TheBackKeyWhileTheScoreWaits", EndMoment::Slow, EndMoment::BackKey},
                      EndMoment{"TheBackgroundOverTheRankUp", EndMoment::Answering, EndMoment::BackgroundAndBack},
                      EndMoment{"TheBackKeyOverTheRankUp", EndMoment::Answering, EndMoment::BackKey}),
    CaseName());

// --- the leaderboard opened again

class LeaderboardReopenTest : public RankScreensFixture {
 protected:
  void OpenTheLeaderboard() {
    ASSERT_TRUE(game->Tap("btn_rank"));
    auto* panel = UIManager::Instance().GetWindow<Panel_Rank>(AutoCreate::No, AutoShow::No);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(game->RunUntil([&] { return panel->rankData_All_Personal.has_value() && !panel->Loading(); }, 10));
    game->RunSeconds(1);
  }
  std::string Strip(const char* row) { return TextAt(std::string("rank_MainRank/rank_ThreeRank/") + row + "/text_PlayerName"); }
};

TEST_F(LeaderboardReopenTest, TheStripShowsTheReplyOfThisOpening) {
  Configure([](RankServiceStub& s) { s.neighboursDay = {{"Ann", 900, 1}, {"Tester", 500, 2}, {"Cy", 400, 3}}; });
  OpenTheLeaderboard();
  if (HasFatalFailure()) return;
  ASSERT_EQ(Strip("row_above"), "Ann");
  ASSERT_TRUE(game->Tap("btn_Back"));
  game->RunSeconds(1);

  // A game later the player has passed Ann.
  Configure([](RankServiceStub& s) { s.neighboursDay = {{"Bo", 2000, 1}, {"Tester", 1500, 2}, {"Ann", 900, 3}}; });
  OpenTheLeaderboard();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Strip("row_above"), "Bo");
  EXPECT_EQ(Strip("row_below"), "Ann");
}

}  // namespace
}  // namespace plumora::testing
