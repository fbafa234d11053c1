// The recording that follows a score: its request carries the score's own request id; a try the
// service may get over is made again and one it refused is not; it stays on disk until the service
// has answered for it and goes again once the service answers again; a game the built-in player
// plays against the real service reaches the boards once the service has replayed it, even when
// the game was closed before its recording got through, or was killed in the background midway and
// continued at the next start; a score without a recorded game sends none.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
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
#include "rank/pending_recordings.h"
#include "replay/game_records.h"
#include "server/live_service.h"
#include "replay/recording_so_far.h"
#include "support/endless_play.h"
#include "support/loopback_http_server.h"
#include "support/temp_dir.h"
#include "ui/ui.h"

namespace plumora::testing {
namespace {

namespace fs = std::filesystem;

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
  // The game runs on while the service settles the one score it holds (its recording comes, and a
  // verifier replays it); whether that happened within two minutes of game time.
  static bool RunUntilOneSettled(GameHarness& game, rankd::testing::LiveService& service) {
    return game.RunUntil(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
          rankd::VerificationCounts counts = service.Store().Verifications();
          return counts.verified + counts.rejected == 1;
        },
        120);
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
  auto sent = RunToEnd(game, CorvelRankHelper::PostScore(CorvelRankHelper::GetUniquedRequestId(""), "u-1", "Ann", 10, "English"));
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
  EXPECT_EQ(*taken.value, RecordingUpload::Taken);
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
    RecordingUpload upload;
    size_t tries;
  } cases[] = {
      {"taken at once", {200}, RecordingUpload::Taken, 1},
      {"busy, then too many, then taken", {503, 429, 200}, RecordingUpload::Taken, 3},
      {"refused as unreadable", {400}, RecordingUpload::Refused, 1},
      {"down for good", {503, 502, 500, 503, 503}, RecordingUpload::Unanswered, 4},
  };
  size_t before = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recordingStatuses = c.statuses;
    auto taken = RunToEnd(game, CorvelRankHelper::PostRecording("u-1", "r-1", {1, 2, 3}));
    ASSERT_TRUE(taken.value);
    EXPECT_EQ(*taken.value, c.upload);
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

// A game whose score ended on `score` was recorded, as at the end of a real game.
void RecordGameEndingOn(int score) {
  StartingAim aim;
  GameRecords::Instance().GameStarting({}, RecordedMode::Endless, 0, aim);
  GameRecords::Instance().GameDecided({.score = score});
}

// A service the test scripts, with the player's data on disk: scores and recordings get the
// statuses the test gives, the boards always come.
class KeptRecordingTest : public InUtc {
 protected:
  LoopbackHttpServer::Reply Answer(const LoopbackHttpServer::Request& request) {
    std::lock_guard lock(mutex);
    if (request.body.find(R"("inputs")") != std::string::npos) {
      return {scoreStatus, R"({"Rank":{"Username":"U","Score":"10","RankDay":"1","RankMonth":"1","RankHis":"1",)"
                           R"("Rankwater":"1","RankDay_User":"1"}})"};
    }
    if (request.body.find(R"("RankID":8)") != std::string::npos) {
      ++recordingTries;
      return {recordingStatus, R"({"Recording":"received"})"};
    }
    return {200, R"({"Rank":[]})"};
  }
  size_t Kept() { return PendingRecordings::All().size(); }

  std::mutex mutex;
  int scoreStatus = 200;
  int recordingStatus = 200;
  int recordingTries = 0;
  LoopbackHttpServer server{[this](const LoopbackHttpServer::Request& request) { return Answer(request); }};
  TempDir data;
  GameHarness game{{.dataDir = data.path.string(), .rankUrl = server.Url("/rank")}};
};

TEST_F(KeptRecordingTest, AScoresRecordingStaysOnDiskUntilTheServiceHasAnsweredForIt) {
  BootIn(game);
  engine::PlayerPrefs::SetString("UserName", "Tester");
  const struct {
    const char* name;
    int scoreStatus, recordingStatus;
    int tries;
    size_t keptAfter;
  } cases[] = {
      {"taken", 200, 200, 1, 0},
      {"the score refused", 401, 200, 0, 0},
      {"the score met a broken gateway, so it may have been taken", 502, 200, 0, 1},
      // The one left over goes first, and is refused as well.
      {"the recording refused", 200, 400, 2, 0},
      {"the service busy for good", 200, 503, 4, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard lock(mutex);
      scoreStatus = c.scoreStatus;
      recordingStatus = c.recordingStatus;
      recordingTries = 0;
    }
    size_t scoresBefore = server.Received().size();
    PlayerSave_ScoreManager::Instance().AddScore(10);
    RecordGameEndingOn(10);
    RankManager::Instance().SubmitGameScore(10);
    ASSERT_TRUE(game.RunUntil([&] { return server.Received().size() > scoresBefore; }, 10));
    // Every retry of the recording is over by then.
    game.RunSeconds(45);
    std::lock_guard lock(mutex);
    EXPECT_EQ(recordingTries, c.tries);
    EXPECT_EQ(Kept(), c.keptAfter);
  }

  // The service answers again: the next board fetch finds it, and the recording left goes.
  {
    std::lock_guard lock(mutex);
    recordingStatus = 200;
    recordingTries = 0;
  }
  RankManager::Instance().Reacquire(nullptr);
  ASSERT_TRUE(game.RunUntil([&] { return Kept() == 0; }, 30));
  std::lock_guard lock(mutex);
  EXPECT_EQ(recordingTries, 1);
}

TEST_F(KeptRecordingTest, ARecordingWaitsForTheReplyToItsScore) {
  BootIn(game);
  engine::PlayerPrefs::SetString("UserName", "Tester");
  PlayerSave_ScoreManager::Instance().AddScore(10);
  RecordGameEndingOn(10);
  RankManager::Instance().SubmitGameScore(10);
  // A board fetch that comes back while the score is still on its way sends nothing.
  RankManager::Instance().Reacquire(nullptr);
  ASSERT_TRUE(game.RunUntil([&] { return Kept() == 0; }, 30));
  std::vector<std::string> order;
  for (const auto& request : server.Received()) {
    if (request.body.find(R"("inputs")") != std::string::npos) order.push_back("score");
    if (request.body.find(R"("RankID":8)") != std::string::npos) order.push_back("recording");
  }
  EXPECT_EQ(order, (std::vector<std::string>{"score", "recording"}));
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
  ASSERT_TRUE(RunUntilOneSettled(game, service));
  EXPECT_EQ(service.Store().Verifications().verified, 1) << service.VerifierLog();
  rankd::testing::HttpResult board = service.Ask({{"RankID", 5}});
  ASSERT_EQ(board.body["Rank"].size(), 1u);
  EXPECT_EQ(board.body["Rank"][0]["Username"], "Tester");
  EXPECT_EQ(board.body["Rank"][0]["History_Score"], std::to_string(report.games[0].score));
}

// Closed right after its score's reply, before the recording got through: the game sends it when
// it starts again, the score reaches the boards, and sending it once more changes nothing.
// The same service, with the player's data on disk and a game that is closed and started again.
class ClosedGameLiveTest : public InUtc {
 protected:
  rankd::testing::LiveService service{rankd::testing::StoreKind::Sqlite};
};

TEST_F(ClosedGameLiveTest, ARecordingCutOffByClosingTheGameGoesAtTheNextStart) {
  ASSERT_TRUE(service.Ready());
  service.SetNow(HarnessOptions{}.now.time_since_epoch().count());
  service.HoldTopScores(100);
  TempDir data;
  // Everything reaches the service but the recording, which hangs as on a network that goes away
  // with the game.
  LoopbackHttpServer front([this](const LoopbackHttpServer::Request& request) -> LoopbackHttpServer::Reply {
    if (request.body.find(R"("RankID":8)") != std::string::npos) return {.silent = true};
    rankd::testing::HttpResult passed = rankd::testing::PostRaw(service.Port(), request.body);
    return {passed.status, passed.body.dump()};
  });
  const std::string direct = "http://127.0.0.1:" + std::to_string(service.Port()) + "/rank";
  const fs::path kept = data.path / PendingRecordings::kFolder;
  int score = 0;
  {
    GameHarness first({.dataDir = data.path.string(), .rankUrl = front.Url("/rank")});
    engine::PlayerPrefs::SetString("UserName", "Tester");
    BootIn(first);
    AutoPlayReport report = AutoPlayer(first.Engine(), 1, [](const std::string&) {}).Run();
    ASSERT_TRUE(report.Passed()) << report.error;
    ASSERT_EQ(report.games.size(), 1u);
    score = report.games[0].score;
  }
  EXPECT_EQ(service.Store().Verifications().pending, 1) << "the score waits for its recording";
  ASSERT_EQ(std::distance(fs::directory_iterator(kept), fs::directory_iterator()), 1);
  const fs::path file = fs::directory_iterator(kept)->path();
  const fs::path copy = data.path / "copy.json";
  fs::copy_file(file, copy);

  auto startAndSettle = [&] {
    GameHarness again({.dataDir = data.path.string(), .rankUrl = direct});
    BootIn(again);
    EXPECT_TRUE(again.RunUntil(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
          return fs::is_empty(kept) && service.Store().Verifications().pending == 0;
        },
        120));
  };
  startAndSettle();
  EXPECT_EQ(service.Store().Verifications().verified, 1) << service.VerifierLog();
  // Sent again, as after a reply lost on the way back.
  fs::copy_file(copy, file);
  startAndSettle();
  rankd::VerificationCounts counts = service.Store().Verifications();
  EXPECT_EQ(counts.verified, 1);
  EXPECT_EQ(counts.rejected, 0);
  rankd::testing::HttpResult board = service.Ask({{"RankID", 5}});
  ASSERT_EQ(board.body["Rank"].size(), 1u);
  EXPECT_EQ(board.body["Rank"][0]["History_Score"], std::to_string(score));
}

constexpr const char* kKilledGameDir = "PLUMORA_KILLED_GAME_DIR";

// The child half of the test below: the start of a game, then the background, where it stays
// until it is killed, as a phone ends an app it no longer shows.
TEST(KilledGameChild, PlaysThenWaitsInTheBackgroundToBeKilled) {
  const char* dir = std::getenv(kKilledGameDir);
  if (!dir) GTEST_SKIP() << "the child half of ContinuedGameLiveTest";
  GameHarness game({.dataDir = std::string(dir)});
  engine::PlayerPrefs::SetString("UserName", "Tester");
  EndlessPlay player(game);
  ASSERT_TRUE(player.ReachMenu());
  ASSERT_TRUE(player.Open("btn_start"));
  ASSERT_TRUE(player.Drop(8));
  game.Engine().SendApplicationPause(true);
  for (;;) {
    game.RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Starts the child half over `data` and kills it (SIGKILL, no quit) once its board is saved with
// the recording so far beside it; whether it got there.
bool PlayUntilKilledInTheBackground(const fs::path& data) {
  std::string filter = "--gtest_filter=KilledGameChild.*";
  std::string exe = fs::read_symlink("/proc/self/exe").string();
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(std::string(kKilledGameDir) + "=" + data.string());
  std::vector<char*> envp, argv = {exe.data(), filter.data(), nullptr};
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return false;
  const fs::path kept = data / RecordingSoFar::kFolder;
  auto saved = [&] { return fs::exists(kept) && !fs::is_empty(kept); };
  for (int i = 0; i < 600 && !saved(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  return saved() && WIFSIGNALED(status);
}

// A game killed in the background keeps its recording so far beside its board; continued at the
// next start and played to its end, it goes up whole and reaches the boards.
class ContinuedGameLiveTest : public InUtc {
 protected:
  rankd::testing::LiveService service{rankd::testing::StoreKind::Sqlite};
};

TEST_F(ContinuedGameLiveTest, AGameKilledInTheBackgroundIsVerifiedOnceContinuedAndEnded) {
  ASSERT_TRUE(service.Ready());
  service.SetNow(HarnessOptions{}.now.time_since_epoch().count());
  service.HoldTopScores(100);
  TempDir data;
  ASSERT_TRUE(PlayUntilKilledInTheBackground(data.path));

  GameHarness again({.dataDir = data.path.string(),
                     .rankUrl = "http://127.0.0.1:" + std::to_string(service.Port()) + "/rank"});
  EndlessPlay player(again);
  AutoPlayer finisher(again.Engine(), 1, [](const std::string&) {});
  ASSERT_TRUE(player.ReachMenu());
  ASSERT_TRUE(player.Open("btn_Continue"));
  AutoPlayReport report = finisher.Run();
  ASSERT_TRUE(report.Passed()) << report.error;
  ASSERT_TRUE(RunUntilOneSettled(again, service));
  EXPECT_EQ(service.Store().Verifications().verified, 1) << service.VerifierLog();
  EXPECT_NE(service.VerifierLog().find("part 2 of 2"), std::string::npos) << service.VerifierLog();
  rankd::testing::HttpResult board = service.Ask({{"RankID", 5}});
  ASSERT_EQ(board.body["Rank"].size(), 1u);
  EXPECT_EQ(board.body["Rank"][0]["History_Score"], std::to_string(report.games[0].score));
}

}  // namespace
}  // namespace plumora::testing
