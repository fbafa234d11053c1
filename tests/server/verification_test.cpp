// Held-back high scores over real HTTP, on SQLite and on Redis: a score that would reach the top
// rows waits until the game's own build has replayed its recording; forged, unreadable and missing
// recordings keep it off the boards and count against the player; a score below the line goes on
// at once. The recordings are real games of the built-in player.
#include <gtest/gtest.h>

#include <set>

#include "engine/replay/recording_chain.h"
#include "server/live_service.h"
#include "server/recorded_games.h"

namespace rankd::testing {
namespace {

using Json = nlohmann::json;

// Runs a live service on a chosen store and follows held scores from submission through upload to
// settlement. A test first sets how many top rows are held, then submits a score, sends a
// recording under the same user and request id, and waits for the verifiers to settle it. Results
// are read from three sides: the HTTP replies, the boards as players see them, and the store's own
// counts. Waiting periods are tested by moving the service's clock or by handing the store a later
// time, not by sleeping through them.
class VerificationTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so the tests can rely on a ready
    // service and on a recorded score above zero.
    ASSERT_TRUE(service_.Ready());
    ASSERT_GT(games_.high.Score(), 0);
  }

  // Who is on the all-time board, best first.
  std::vector<std::string> AllTime() {
    std::vector<std::string> users;
    HttpResult board = service_.Ask({{"RankID", 5}});
    for (const Json& row : board.body["Rank"]) users.push_back(row["UserID"]);
    return users;
  }

  const RecordedGames& games_ = SharedRecordedGames();
  LiveService service_{GetParam()};
};

TEST_P(VerificationTest, ATopScoreGoesOnTheBoardsOnlyOnceItsRecordingVerified) {
  // The first hundred rows are held. The boards are still empty, so whatever score comes in would
  // reach them and has to wait.
  service_.HoldTopScores(100);
  HttpResult held = service_.SubmitAs("top-1", "id-top", games_.high.Score());
  ASSERT_EQ(held.status, 200) << held.body.dump();
  EXPECT_EQ(held.body["Rank"]["RankHis"], "1") << "the ranks it will have once verified";
  EXPECT_EQ(held.body["Rank"]["RankDay_User"], "1");
  EXPECT_TRUE(AllTime().empty());
  EXPECT_EQ(Status(service_.Port()).body, Json::parse(R"({"pending":1,"verified":0,"rejected":0})"));

  HttpResult sent = service_.SendRecording("id-top", "top-1", games_.high.bytes);
  ASSERT_EQ(sent.status, 200) << sent.body.dump();
  EXPECT_EQ(sent.body, Json::parse(R"({"Recording":"received"})"));
  // The same upload twice must give the same answer, so a client may safely repeat it after a lost
  // reply.
  EXPECT_EQ(service_.SendRecording("id-top", "top-1", games_.high.bytes).body, sent.body)
      << "a client that lost the reply and sends again is not told it failed";

  VerificationCounts counts = service_.WaitUntilSettled(1);
  EXPECT_EQ(counts.verified, 1) << service_.VerifierLog();
  EXPECT_EQ(AllTime(), std::vector<std::string>{"id-top"});
  // Scores and ranks come back as text in these replies, hence the conversion before comparing.
  EXPECT_EQ(service_.Ask({{"UserID", "id-top"}, {"RankID", 0}}).body["Rank"]["History_Score"],
            std::to_string(games_.high.Score()));
  EXPECT_EQ(Status(service_.Port()).body, Json::parse(R"({"pending":0,"verified":1,"rejected":0})"));
  EXPECT_EQ(service_.Store().RejectedScoresOf("id-top"), 0);
}

TEST_P(VerificationTest, ForgedRecordingsKeepTheScoreOffTheBoardsAndCountAgainstThePlayer) {
  service_.HoldTopScores(100, 2);
  // Only the build id changes; the moves and the claimed score stay those of the genuine game, so
  // a rejection can only come from the build.
  engine::Recording otherBuild = games_.high.recording;
  otherBuild.buildId += "-other";
  std::vector<std::uint8_t> otherBuildBytes = engine::EncodeRecording(otherBuild);
  const struct {
    const char* name;
    std::string recording;
  } cases[] = {
      {"a lower-scoring game's recording", games_.low.bytes},
      {"a lower-scoring game's recording claiming the score", WithClaimedScore(games_.low, games_.high.Score())},
      {"a recording of another build", {otherBuildBytes.begin(), otherBuildBytes.end()}},
  };
  // Each forgery has a player of its own, so the count of 1 checked at the end belongs to that
  // case alone.
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    std::string user = "forger-" + std::to_string(i), request = "forged-" + std::to_string(i);
    ASSERT_EQ(service_.SubmitAs(request, user, games_.high.Score()).status, 200);
    // The upload itself succeeds: these recordings are readable, and what is wrong with them is
    // found only when the verifier handles them.
    EXPECT_EQ(service_.SendRecording(user, request, cases[i].recording).status, 200);
  }
  VerificationCounts counts = service_.WaitUntilSettled(std::size(cases));
  EXPECT_EQ(counts.rejected, std::ssize(cases)) << service_.VerifierLog();
  EXPECT_EQ(counts.verified, 0);
  EXPECT_EQ(counts.pending, 0);
  EXPECT_TRUE(AllTime().empty());
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(service_.Store().RejectedScoresOf("forger-" + std::to_string(i)), 1) << cases[i].name;
  }
}

// `game` as if it had begun from a board saved by an earlier run: the pieces and score of a
// continued game come from the player's own data.
std::string AsContinued(const RecordedGame& game) {
  // Works on a copy, since the recorded games are shared between tests. An existing saved board is
  // removed before the new one is added, so the recording carries exactly one.
  engine::Recording continued = game.recording;
  std::erase_if(continued.settings, [](const engine::RecordedSetting& s) { return s.key == "playerSave_LevelData"; });
  continued.settings.push_back({"playerSave_LevelData", false,
                                R"({"lastScore":900,"nowWatermelonLevel":2,"nextWatermelonLevel":1,)"
                                R"("fruitDatas":[{"fruitLevel":9,"posx":0.0,"posy":-400.0}]})"});
  std::vector<std::uint8_t> bytes = engine::EncodeRecording(continued);
  return {bytes.begin(), bytes.end()};
}

TEST_P(VerificationTest, AContinuedGameStaysOffTheBoardsWithoutCountingAgainstThePlayer) {
  service_.HoldTopScores(100);
  ASSERT_EQ(service_.SubmitAs("cont-1", "id-cont", games_.high.Score()).status, 200);
  ASSERT_EQ(service_.SendRecording("id-cont", "cont-1", AsContinued(games_.high)).status, 200);
  VerificationCounts counts = service_.WaitUntilSettled(1);
  EXPECT_EQ(counts.verified, 0);
  // The service's total of rejections goes up although the player's own count below stays at 0:
  // the two are kept apart.
  EXPECT_EQ(counts.rejected, 1);
  EXPECT_TRUE(AllTime().empty());
  EXPECT_EQ(service_.Store().RejectedScoresOf("id-cont"), 0) << "continuing a game is no cheat";
  EXPECT_NE(service_.VerifierLog().find("continued from a saved board"), std::string::npos) << service_.VerifierLog();
}

TEST_P(VerificationTest, AScoreBelowTheLineGoesOnTheBoardsAtOnce) {
  // Ann and Ben are submitted before holding is switched on, so their scores land on the boards
  // directly and form the two rows of the line.
  ASSERT_EQ(service_.Submit("id-a", "Ann", 5000).status, 200);
  ASSERT_EQ(service_.Submit("id-b", "Ben", 3000).status, 200);
  service_.SetNow(service_.Now() + 1);  // so Ben got to 3000 first
  service_.HoldTopScores(2);
  const struct {
    const char* name;
    const char* user;
    std::int64_t score;
    bool held;
    const char* rank;  // all time, as the reply tells it
  } cases[] = {
      {"above the last row of the line", "id-c", 3001, true, "2"},
      {"equal to the last row, which got there first", "id-d", 3000, false, "3"},
      {"far below", "id-e", 10, false, "4"},
      {"below the player's own best on the top rows", "id-a", 4000, false, "1"},
  };
  // No recording is sent in this test, so a held score stays pending and the count can only grow.
  // It reaches 1 with the first case and stays there.
  std::int64_t heldSoFar = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpResult reply = service_.SubmitAs(std::string("request-") + c.user, c.user, c.score);
    ASSERT_EQ(reply.status, 200) << reply.body.dump();
    // A held score does not push others down. With 3001 waiting, the later 3000 ranks third behind
    // 5000 and the earlier 3000, not fourth. Ann's 4000 still answers rank 1 because her best of
    // 5000 stands.
    EXPECT_EQ(reply.body["Rank"]["RankHis"], c.rank);
    heldSoFar += c.held;
    EXPECT_EQ(service_.Store().Verifications().pending, heldSoFar);
    std::vector<std::string> board = AllTime();
    // Being held and being on the board must exclude each other. Ann passes with her earlier
    // score, as her new one is not held.
    EXPECT_EQ(std::find(board.begin(), board.end(), c.user) != board.end(), !c.held);
  }
  EXPECT_EQ(AllTime(), (std::vector<std::string>{"id-a", "id-b", "id-d", "id-e"}));
}

TEST_P(VerificationTest, AHeldScoreWhoseRecordingNeverComesIsDroppedAfterTheWait) {
  constexpr std::int64_t kWait = 60;
  service_.HoldTopScores(100, 1, kWait);
  ASSERT_EQ(service_.SubmitAs("late-1", "id-late", games_.high.Score()).status, 200);
  EXPECT_EQ(service_.Store().Verifications().pending, 1);
  // Moves the clock to exactly the end of the wait, so a score is dropped once 60 seconds have
  // passed, not only after a further one.
  service_.SetNow(service_.Now() + kWait);
  VerificationCounts counts = service_.WaitUntilSettled(1);
  EXPECT_EQ(counts.rejected, 1);
  EXPECT_EQ(counts.pending, 0);
  // A recording that never arrives costs the player a rejection, just as a forged one does.
  EXPECT_EQ(service_.Store().RejectedScoresOf("id-late"), 1);
  EXPECT_EQ(service_.SendRecording("id-late", "late-1", games_.high.bytes).body,
            Json::parse(R"({"Recording":"not needed"})"))
      << "too late: the score is gone";
  EXPECT_TRUE(AllTime().empty());
}

TEST_P(VerificationTest, ABadRecordingIsAnErrorAndTheHeldScoreWaitsOn) {
  service_.HoldTopScores(100);
  ASSERT_EQ(service_.SubmitAs("bad-1", "id-bad", games_.high.Score()).status, 200);
  const std::string& good = games_.high.bytes;
  // Bodies are built as raw text, because several cases below are requests the normal client would
  // never send.
  auto upload = [](const std::string& user, const std::string& request, const std::string& bytes) {
    return GameClient::Recording(user, request, bytes).dump();
  };
  nlohmann::ordered_json notBase64 = GameClient::Recording("id-bad", "bad-1", good);
  notBase64["Recording"] = "not base64!";
  nlohmann::ordered_json noRequest = GameClient::Recording("id-bad", "bad-1", good);
  noRequest.erase("RequestID");
  // Chains of parts, refused before any part is replayed.
  auto chain = [](const std::vector<std::string>& parts) {
    // The chain is encoded here without its parts being checked, so that broken parts reach the
    // service and are refused there.
    std::vector<std::vector<std::uint8_t>> bytes;
    for (const std::string& part : parts) bytes.emplace_back(part.begin(), part.end());
    std::vector<std::uint8_t> out = engine::EncodeRecordingChain(bytes);
    return std::string(out.begin(), out.end());
  };
  std::string damaged = good;
  // XOR with a nonzero value is certain to change the byte, while the length and the start of the
  // recording stay as they were.
  damaged[damaged.size() / 2] ^= 0x5a;
  // The limits differ by stage. One byte over 1 MB is about 1.4 million characters in Base64 and
  // is refused for the recording's size; 3 MB becomes about 4.2 million and is refused as a body.
  // Bodies that do not carry a recording as text fall under the 4096 limit, even when they are as
  // large as one. The chain of 33 short pieces is one part over its limit. The last row shows that
  // the user must match as well as the request id.
  const struct {
    const char* name;
    std::string body;
    int status;
    const char* says;
  } cases[] = {
      {"cut in half", upload("id-bad", "bad-1", good.substr(0, good.size() / 2)), 400, "cannot be read"},
      {"bytes of no recording", upload("id-bad", "bad-1", std::string(3000, '\x7f')), 400, "cannot be read"},
      {"not Base64", notBase64.dump(), 400, "Base64"},
      {"no request id", noRequest.dump(), 400, "RequestID"},
      {"over 1 MB", upload("id-bad", "bad-1", std::string((1 << 20) + 1, 'x')), 413, "1 MB"},
      {"a body past every cap", upload("id-bad", "bad-1", std::string(3 << 20, 'x')), 413, "too large"},
      {"a large body that is no recording", Json{{"RankID", 5}, {"pad", std::string(5000, ' ')}}.dump(), 413, "4096"},
      {"a recording's size of nested brackets",
       R"({"RankID":8,"UserID":"id-bad","RequestID":"bad-1","Recording":)" + std::string(500000, '[') +
           std::string(500000, ']') + "}",
       413, "4096"},
      {"a chain of too many parts", upload("id-bad", "bad-1", chain(std::vector<std::string>(33, good.substr(0, 20)))),
       400, "more than 32"},
      {"a chain with a damaged part", upload("id-bad", "bad-1", chain({good, damaged})), 400, "part 2 of the chain"},
      {"another player's held score", upload("id-other", "bad-1", good), 200, "not needed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpResult reply = PostRaw(service_.Port(), c.body);
    EXPECT_EQ(reply.status, c.status);
    std::string said = reply.body.dump();
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
  }
  // None of the refused uploads used up the held score or counted as its recording, so the good
  // one sent next is still accepted and verified.
  EXPECT_EQ(service_.Store().Verifications().pending, 1);
  EXPECT_EQ(service_.SendRecording("id-bad", "bad-1", good).status, 200);
  EXPECT_EQ(service_.WaitUntilSettled(1).verified, 1) << service_.VerifierLog();
}

TEST_P(VerificationTest, AClaimedScoreIsTakenAgainOnlyOnceItsHoldersLeaseRanOut) {
  service_.HoldTopScores(100, 0);  // no verifier of its own: the test claims
  ASSERT_EQ(service_.SubmitAs("lease-1", "id-lease", games_.high.Score()).status, 200);
  EXPECT_FALSE(service_.Store().ClaimHeldScore("early", service_.Now(), 100)) << "no recording yet";
  ASSERT_EQ(service_.SendRecording("id-lease", "lease-1", games_.high.bytes).status, 200);
  // From here the test plays the verifier and talks to the store directly. Each claim names a
  // holder, the current time and a lease in seconds, so leases can run out without the service's
  // clock moving.
  RankStore& store = service_.Store();
  std::int64_t now = service_.Now();

  std::optional<HeldScore> first = store.ClaimHeldScore("dies", now, 100);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->userId, "id-lease");
  EXPECT_EQ(first->score, games_.high.Score());
  EXPECT_EQ(first->recording, games_.high.bytes);
  EXPECT_EQ(first->boards.size(), 6u) << "three global boards and three of the country";
  // The lease covers 100 seconds from the claim: at 99 the score is still taken, at 100 it is free
  // again.
  EXPECT_FALSE(store.ClaimHeldScore("other", now + 99, 100));
  std::optional<HeldScore> again = store.ClaimHeldScore("other", now + 100, 100);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->requestId, first->requestId);
  // Settling is tied to the holder of the current lease. Without that, a slow verifier could
  // settle a score that another one has since taken over, and it would be decided twice.
  EXPECT_FALSE(store.SettleHeldScore(*first, "dies", Settlement::Verified)) << "its lease ran out";
  EXPECT_TRUE(AllTime().empty());
  EXPECT_TRUE(store.SettleHeldScore(*again, "other", Settlement::Verified));
  EXPECT_EQ(AllTime(), std::vector<std::string>{"id-lease"});
  // The same settlement also fills the country's boards, not only the global ones.
  EXPECT_EQ(service_.Ask({{"Country", "English"}, {"RankID", 2}}).body["Rank"][0]["UserID"], "id-lease");
  VerificationCounts counts = store.Verifications();
  EXPECT_EQ(counts.verified, 1);
  EXPECT_EQ(counts.pending, 0);
}

// Runs every test above once per store, so both must keep the same rules for holding, leasing and
// counting.
INSTANTIATE_TEST_SUITE_P(Stores, VerificationTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Redis),
                         StoreName);

}  // namespace
}  // namespace rankd::testing
