// The recording that follows a score: its request carries the score's own request id; a try the
// service may get over is made again and one it refused is not; a game the built-in player plays
// against the real service reaches the boards once the service has replayed it; a score without a
// recorded game sends none.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <regex>
#include <thread>

#include "app/app_init.h"
#include "app/auto_player.h"
#include "engine/crypto/base64.h"
#include "engine/store/player_prefs.h"
#include "game/panel_lose.h"
#include "rank/corvel_rank_helper.h"
#include "rank/panel_rank_up.h"
#include "rank/rank_manager.h"
#include "rank_fixture.h"
#include "save/player_save_score_manager.h"
#include "server/live_service.h"
#include "support/loopback_http_server.h"
#include "ui/ui.h"

namespace plumora::testing {
namespace {

class InUtc : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
  void BootIn(GameHarness& game) {
    auto* init = game.Scene().FindObjectOfType<AppInit>();
    ASSERT_TRUE(init);
    ASSERT_TRUE(game.RunUntil([&] { return init->Finished(); }, 5));
  }
};

// A service the test scripts: every score is taken, each recording answered by the next status.
class RecordingRequestTest : public InUtc {
 protected:
  LoopbackHttpServer::Reply Answer(const LoopbackHttpServer::Request& request) {
    if (request.body.find(R"("RankID":8)") == std::string::npos) {
      return {200, R"({"Rank":{"Username":"U","Score":"10","RankDay":"1","RankMonth":"1","RankHis":"1",)"
                   R"("Rankwater":"1","RankDay_User":"1"}})"};
    }
    int status = recordingStatuses.empty() ? 200 : recordingStatuses.front();
    if (!recordingStatuses.empty()) recordingStatuses.erase(recordingStatuses.begin());
    return {status, R"({"Recording":"received"})"};
  }
  std::vector<std::string> RecordingBodies() const {
    std::vector<std::string> bodies;
    for (const auto& request : server.Received()) {
      if (request.body.find(R"("RankID":8)") != std::string::npos) bodies.push_back(request.body);
    }
    return bodies;
  }

  std::vector<int> recordingStatuses;
  LoopbackHttpServer server{[this](const LoopbackHttpServer::Request& request) { return Answer(request); }};
  GameHarness game{{.rankUrl = server.Url("/rank")}};
};

TEST_F(RecordingRequestTest, TheRecordingGoesUnderTheRequestIdOfTheScoresBlock) {
  BootIn(game);
  auto sent = RunToEnd(game, CorvelRankHelper::PostScore("u-1", "Ann", 10, "English"));
  ASSERT_TRUE(sent.value && sent.value->result);
  nlohmann::json score;
  for (const auto& request : server.Received()) {
    if (request.body.find(R"("inputs")") != std::string::npos) score = nlohmann::json::parse(request.body);
  }
  ASSERT_TRUE(score.contains("inputs"));
  std::optional<std::string> block = DecryptWithOpenssl(score["inputs"]["image2"]);
  ASSERT_TRUE(block);
  std::smatch id;
  ASSERT_TRUE(std::regex_search(*block, id, std::regex("requestkey=([^,]+),")));
  EXPECT_EQ(sent.value->requestId, id[1].str());

  const std::vector<uint8_t> recording = {'P', 'L', 'R', 'P', 0, 0xff, '"', '\\'};
  auto taken = RunToEnd(game, CorvelRankHelper::PostRecording("u-1", sent.value->requestId, recording));
  ASSERT_TRUE(taken.value);
  EXPECT_TRUE(*taken.value);
  ASSERT_EQ(RecordingBodies().size(), 1u);
  EXPECT_EQ(RecordingBodies()[0], R"({"UserID":"u-1","RankID":8,"RequestID":")" + sent.value->requestId +
                                      R"(","Recording":")" +
                                      engine::Base64Encode(std::string(recording.begin(), recording.end())) + R"("})");
}

TEST_F(RecordingRequestTest, ATryTheServiceMayGetOverIsMadeAgainAndARefusalIsFinal) {
  BootIn(game);
  const struct {
    const char* name;
    std::vector<int> statuses;
    bool taken;
    size_t tries;
  } cases[] = {
      {"taken at once", {200}, true, 1},
      {"busy, then too many, then taken", {503, 429, 200}, true, 3},
      {"refused as unreadable", {400}, false, 1},
      {"down for good", {503, 502, 500, 503, 503}, false, 4},
  };
  size_t before = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recordingStatuses = c.statuses;
    auto taken = RunToEnd(game, CorvelRankHelper::PostRecording("u-1", "r-1", {1, 2, 3}));
    ASSERT_TRUE(taken.value);
    EXPECT_EQ(*taken.value, c.taken);
    EXPECT_EQ(RecordingBodies().size() - before, c.tries);
    before = RecordingBodies().size();
  }
}

TEST_F(RecordingRequestTest, AScoreWithoutARecordedGameSendsNoRecording) {
  BootIn(game);
  engine::PlayerPrefs::SetString("UserName", "Tester");
  PlayerSave_ScoreManager::Instance().AddScore(10);
  RankManager::Instance().SubmitGameScore(10);
  ASSERT_TRUE(game.RunUntil([] { return UIManager::Instance().IsWindowShown<Panel_Lose>() ||
                                        UIManager::Instance().IsWindowShown<Panel_RankUp>(); },
                            30));
  game.RunSeconds(1);
  EXPECT_FALSE(server.Received().empty()) << "the score went";
  EXPECT_TRUE(RecordingBodies().empty());
}

// The built-in player's game against the real service, which holds every score back.
class RecordingLiveTest : public InUtc {
 protected:
  rankd::testing::LiveService service{rankd::testing::StoreKind::Sqlite};
  GameHarness game{{.rankUrl = "http://127.0.0.1:" + std::to_string(service.Port()) + "/rank"}};
};

TEST_F(RecordingLiveTest, APlayedGameReachesTheBoardsOnceTheServiceReplayedItsRecording) {
  ASSERT_TRUE(service.Ready());
  service.SetNow(game.Clock().Now().time_since_epoch().count());
  service.HoldTopScores(100);
  engine::PlayerPrefs::SetString("UserName", "Tester");
  BootIn(game);
  AutoPlayReport report = AutoPlayer(game.Engine(), 1, [](const std::string&) {}).Run();
  ASSERT_TRUE(report.Passed()) << report.error;
  ASSERT_EQ(report.games.size(), 1u);

  // Play is over for the player; the recording and its replay happen meanwhile.
  ASSERT_TRUE(game.RunUntil(
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        rankd::VerificationCounts counts = service.Store().Verifications();
        return counts.verified + counts.rejected == 1;
      },
      120));
  EXPECT_EQ(service.Store().Verifications().verified, 1) << service.VerifierLog();
  rankd::testing::HttpResult board = service.Ask({{"RankID", 5}});
  ASSERT_EQ(board.body["Rank"].size(), 1u);
  EXPECT_EQ(board.body["Rank"][0]["Username"], "Tester");
  EXPECT_EQ(board.body["Rank"][0]["History_Score"], std::to_string(report.games[0].score));
}

}  // namespace
}  // namespace plumora::testing
