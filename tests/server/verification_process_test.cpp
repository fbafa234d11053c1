// plumora-rankd holding back high scores as a program: two services over one Redis share the queue
// of held scores and verify it between them; a stop kills the verification under way and leaves its
// score waiting; a verifier it cannot run keeps it from starting.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "server/live_service.h"
#include "server/recorded_games.h"

namespace rankd::testing {
namespace {

namespace fs = std::filesystem;
using plumora::testing::TempDir;
using Json = nlohmann::json;

// Starts real service processes and talks to them over HTTP, judging them by their replies, their
// exit codes and the output they write to files. Each test gets a fresh folder with its own copy
// of the development keys, and builds its command line from a store and a verifier program. A held
// score passes through three steps: the score is posted, its recording is posted under the same
// user and request id, and a verifier then claims and replays it.
class VerificationProcessTest : public ::testing::Test {
 protected:
  std::vector<std::string> Args(const std::string& store, const std::string& verifier) const {
    // Port 0 lets the system choose a free port, which the tests read back through Port(), so
    // services can run side by side. The memory limit is held in bytes and passed in megabytes,
    // hence the shift by 20.
    return {"--listen",        "127.0.0.1:0", "--store",   store, "--private-key", keys_.privateKey.string(),
            "--shared-key-file", keys_.sharedKeyFile.string(), "--verifier", verifier, "--verifiers", "1",
            "--verify-seconds", std::to_string(TestVerifierLimits().cpuSeconds),
            "--verify-memory-mb", std::to_string(TestVerifierLimits().memoryBytes >> 20), "--address-limit", "0"};
  }

  // These three must stay in this order: members are initialized as declared, the keys are copied
  // into the folder, and the client is built from the keys.
  TempDir dir_;
  DevKeys keys_ = CopyDevKeys(dir_.path);
  GameClient client_{keys_.publicKeyXml, keys_.sharedKey};
};

TEST_F(VerificationProcessTest, TwoServicesOverOneRedisVerifyAQueueOfTwentyBetweenThem) {
  const RecordedGames& games = SharedRecordedGames();
  ASSERT_GT(games.high.Score(), 0);
  RedisServer redis(dir_.path);
  ASSERT_TRUE(redis.Ready());
  RankdProcess a(Args(redis.Url(), GameExecutable()), dir_.path / "a.txt");
  RankdProcess b(Args(redis.Url(), GameExecutable()), dir_.path / "b.txt");
  ASSERT_TRUE(a.Port() && b.Port());
  const int ports[] = {*a.Port(), *b.Port()};
  constexpr int kGames = 20;
  std::int64_t now = SystemUnixSeconds();
  for (int i = 0; i < kGames; ++i) {
    std::string user = "id-" + std::to_string(i), request = "queued-" + std::to_string(i);
    ASSERT_EQ(Post(ports[i % 2], client_.Score(user, "P" + std::to_string(i), games.high.Score(), "English", now, request))
                  .status,
              200);
  }
  // Asked of the second service, which took only ten of the scores itself, so the count must come
  // from the shared store.
  EXPECT_EQ(Status(ports[1]).body["pending"], kGames) << "every score above the line waits";
  EXPECT_TRUE(Post(ports[0], {{"RankID", 5}}).body["Rank"].empty());
  // Each recording goes to the service that did not take its score.
  for (int i = 0; i < kGames; ++i) {
    HttpResult sent = Post(ports[(i + 1) % 2], GameClient::Recording("id-" + std::to_string(i),
                                                                     "queued-" + std::to_string(i), games.high.bytes));
    ASSERT_EQ(sent.status, 200) << sent.body.dump();
  }
  // Kept outside the loop so the last answer can be compared afterwards. The loop pauses at most
  // 50000 times for 10 ms, about 500 seconds, and leaves as soon as twenty are verified.
  Json status;
  // Up to the test's own time limit: twenty replays on two slow or instrumented cores take minutes.
  for (int i = 0; i < 50000 && (status = Status(ports[i % 2]).body).value("verified", 0) < kGames; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(status, Json::parse(R"({"pending":0,"verified":20,"rejected":0})")) << a.Process().Output();
  for (int port : ports) EXPECT_EQ(Post(port, {{"RankID", 5}}).body["Rank"].size(), size_t{kGames});
  for (RankdProcess* service : {&a, &b}) {
    EXPECT_NE(service->Process().Output().find("verified a held score of"), std::string::npos)
        << "both share the work:\n"
        << service->Process().Output();
  }
}

TEST_F(VerificationProcessTest, SigtermStopsAVerificationUnderWayAndItsScoreWaitsOn) {
  const RecordedGames& games = SharedRecordedGames();
  ASSERT_GT(games.high.Score(), 0);
  RedisServer redis(dir_.path);
  ASSERT_TRUE(redis.Ready());
  // A game that would replay for ever, and tells when it began.
  fs::path began = dir_.path / "began";
  // The script leaves its mark before it hangs. With exec the sleep takes the shell's place, so
  // killing the child leaves no sleep running behind it.
  fs::path hangs = dir_.path / "hangs";
  std::ofstream(hangs) << "#!/bin/sh\ntouch " << began.string() << "\nexec sleep 600\n";
  fs::permissions(hangs, fs::perms::owner_all);
  std::int64_t now = SystemUnixSeconds();
  {
    RankdProcess stopping(Args(redis.Url(), hangs.string()), dir_.path / "stopping.txt");
    ASSERT_TRUE(stopping.Port());
    ASSERT_EQ(Post(*stopping.Port(), client_.Score("id-a", "Ann", games.high.Score(), "English", now, "held-a")).status,
              200);
    ASSERT_EQ(Post(*stopping.Port(), GameClient::Recording("id-a", "held-a", games.high.bytes)).status, 200);
    // Waits up to ten seconds for the mark; stopping earlier could catch the score still queued,
    // with no verification to interrupt.
    for (int i = 0; i < 1000 && !fs::exists(began); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(began));
    EXPECT_EQ(stopping.Process().Stop(), 0) << "the verification under way does not hold the stop up";
    EXPECT_NE(stopping.Process().Output().find("stopped"), std::string::npos);
  }
  // The temporary service lives until the whole expression is evaluated, so it is still up to
  // answer. It runs the real game, yet the score stays pending because the stopped service's claim
  // has not expired.
  EXPECT_EQ(Status(RankdProcess(Args(redis.Url(), GameExecutable()), dir_.path / "look.txt").Port().value_or(0))
                .body["pending"],
            1)
      << "the score waits for its claim to run out";
}

// The verifier is checked at startup, before any score is held: no port is ever reported and the
// process ends by itself with code 1.
TEST_F(VerificationProcessTest, AVerifierThatCannotRunKeepsTheServiceFromStarting) {
  RankdProcess rankd(Args("sqlite:" + (dir_.path / "rank.sqlite").string(), (dir_.path / "no-game").string()),
                     dir_.path / "out.txt");
  EXPECT_FALSE(rankd.Port());
  EXPECT_EQ(rankd.Process().Wait(), 1);
  EXPECT_NE(rankd.Process().Output().find("not a program this service can run"), std::string::npos)
      << rankd.Process().Output();
}

}  // namespace
}  // namespace rankd::testing
