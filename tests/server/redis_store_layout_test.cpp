// The Redis store's keys on Redis Cluster and across the change of their names: the service over
// a three-master cluster, pointed at a node that does not keep the store's keys, takes scores on
// and off the line, serves boards with their names and the player's neighbours, verifies a held
// score from its recording and drops one whose recording never comes, and goes on while the
// store's slot moves to another node (asked there, then moved there); a Redis that still holds
// the keys under their former names is read as before once the store has opened it.
#include <gtest/gtest.h>

#include <thread>

#include "server/live_service.h"
#include "server/recorded_games.h"
#include "server/redis_redirect.h"

namespace rankd::testing {
namespace {

using Json = nlohmann::json;

std::vector<std::string> Names(const HttpResult& board) {
  std::vector<std::string> names;
  for (const Json& row : board.body["Rank"]) names.push_back(row["Username"]);
  return names;
}

TEST(RedisClusterStore, EveryKindOfRequestWorksThroughANodeThatDoesNotKeepTheKeys) {
  const RecordedGames& games = SharedRecordedGames();
  ASSERT_GT(games.high.Score(), 0);
  LiveService service(StoreKind::RedisCluster);
  ASSERT_TRUE(service.Ready());

  for (const auto& [id, name, score] : {std::tuple{"id-a", "Ann", 300}, {"id-b", "Bo", 200}, {"id-c", "Cy", 100}})
    ASSERT_EQ(service.Submit(id, name, score).status, 200);
  HttpResult second = service.Submit("id-b", "Bo", 250);
  ASSERT_EQ(second.status, 200) << second.body.dump();
  EXPECT_EQ(second.body["Rank"]["RankHis"], "2");
  EXPECT_EQ(Names(service.Ask({{"RankID", 5}})), (std::vector<std::string>{"Ann", "Bo", "Cy"}));
  EXPECT_EQ(Names(service.Ask({{"Country", "English"}, {"RankID", 1}})), (std::vector<std::string>{"Ann", "Bo", "Cy"}));
  HttpResult neighbours = service.Ask({{"UserID", "id-c"}, {"RankID", 7}});
  ASSERT_EQ(neighbours.status, 200) << neighbours.body.dump();
  std::vector<std::string> around;
  for (const Json& row : neighbours.body["RankHis"])
    if (row["RankHis"] != "0") around.push_back(row["Username"]);
  EXPECT_EQ(around, (std::vector<std::string>{"Bo", "Cy"})) << "the row above and the player" << neighbours.body.dump();
  EXPECT_EQ(service.Ask({{"UserID", "id-a"}, {"RankID", 0}}).body["Rank"]["History_Score"], "300");

  service.HoldTopScores(100, 1, 600);
  ASSERT_EQ(service.SubmitAs("top-1", "id-top", games.high.Score()).status, 200);
  ASSERT_EQ(service.SubmitAs("late-1", "id-late", games.high.Score() - 1).status, 200);
  EXPECT_EQ(Status(service.Port()).body, Json::parse(R"({"pending":2,"verified":0,"rejected":0})"));
  EXPECT_EQ(service.SendRecording("id-top", "top-1", games.high.bytes).body, Json::parse(R"({"Recording":"received"})"));
  EXPECT_EQ(service.WaitUntilSettled(1).verified, 1) << service.VerifierLog();
  service.SetNow(service.Now() + 601);
  VerificationCounts counts = service.WaitUntilSettled(2);
  EXPECT_EQ(counts.rejected, 1);
  EXPECT_EQ(counts.pending, 0);
  EXPECT_EQ(service.Store().RejectedScoresOf("id-late"), 1);
  EXPECT_EQ(Names(service.Ask({{"RankID", 5}})).front(), "Player id-top");
}

TEST(RedisClusterStore, TheStoreGoesOnWhileItsSlotMovesToAnotherNode) {
  LiveService service(StoreKind::RedisCluster);
  ASSERT_TRUE(service.Ready());
  for (const auto& [id, name, score] : {std::tuple{"id-a", "Ann", 300}, {"id-b", "Bo", 200}})
    ASSERT_EQ(service.Submit(id, name, score).status, 200);
  ASSERT_TRUE(service.Cluster()->BeginMovingSlotOf("{plumora}:version"));
  // The keys have gone across, the slot not yet: the node giving it up asks for each key elsewhere.
  EXPECT_EQ(Names(service.Ask({{"RankID", 5}})), (std::vector<std::string>{"Ann", "Bo"})) << service.RequestLog();
  EXPECT_EQ(service.Ask({{"UserID", "id-b"}, {"RankID", 0}}).body["Rank"]["History_Score"], "200");
  // A new player's score writes keys neither node has yet, which waits until the move is done.
  std::thread finish([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(service.Cluster()->FinishMovingSlot());
  });
  HttpResult during = service.Submit("id-c", "Cy", 250);
  finish.join();
  EXPECT_EQ(during.status, 200) << service.RequestLog();
  EXPECT_EQ(Names(service.Ask({{"RankID", 5}})), (std::vector<std::string>{"Ann", "Cy", "Bo"}));
}

TEST(RedisRedirectTest, MovedAndAskNameTheNodeAndAnythingElseIsNoRedirect) {
  using Kind = RedisRedirect::Kind;
  const struct {
    const char* error;
    std::optional<Kind> kind;
    const char* host;
    int port;
  } cases[] = {
      {"MOVED 3999 127.0.0.1:6381", Kind::Moved, "127.0.0.1", 6381},
      {"ASK 3999 127.0.0.1:6382", Kind::Ask, "127.0.0.1", 6382},
      {"ASK 16383 :7000", Kind::Ask, "", 7000},
      {"MOVED 12 2001:db8::7:6390", Kind::Moved, "2001:db8::7", 6390},
      {"MOVED 16384 127.0.0.1:6381", std::nullopt, "", 0},
      {"ASK 3999 127.0.0.1", std::nullopt, "", 0},
      {"ASK 3999 127.0.0.1:70000", std::nullopt, "", 0},
      {"MOVED x 127.0.0.1:6381", std::nullopt, "", 0},
      {"MOVED 3999", std::nullopt, "", 0},
      {"ASKING 1 127.0.0.1:6381", std::nullopt, "", 0},
      {"TRYAGAIN Multiple keys request during rehashing of slot", std::nullopt, "", 0},
      {"NOSCRIPT No matching script", std::nullopt, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    std::optional<RedisRedirect> redirect = ParseRedisRedirect(c.error);
    ASSERT_EQ(redirect.has_value(), c.kind.has_value());
    if (!redirect) continue;
    EXPECT_EQ(redirect->kind, *c.kind);
    EXPECT_EQ(redirect->host, c.host);
    EXPECT_EQ(redirect->port, c.port);
  }
}

TEST(RedisStoreLayout, KeysUnderTheirFormerNamesAreReadOnceTheStoreOpened) {
  plumora::testing::TempDir dir;
  RedisServer redis(dir.path);
  ASSERT_TRUE(redis.Ready());
  // A board row, its player and a request id as the store kept them before their names carried the
  // cluster's hash tag: score 500 sent at kTestNow, as score * 2^29 plus the seconds left until
  // 2^29 seconds after 2024-01-01.
  const std::int64_t span = std::int64_t{1} << 29;
  const std::string sortKey = std::to_string(500 * span + (span - 1 - (kTestNow - 1704067200)));
  RedisCli(dir.path, redis.Port(), {"ZADD", "plumora:board:all", sortKey, "id-old"});
  RedisCli(dir.path, redis.Port(), {"HSET", "plumora:player:id-old", "name", "Olga", "country", "English", "last", "500"});
  RedisCli(dir.path, redis.Port(), {"SET", "plumora:request:r-old", "1", "EX", "3600"});

  std::string error;
  std::unique_ptr<RankStore> store = OpenRankStore(redis.Url(), error);
  ASSERT_TRUE(store) << error;
  std::vector<BoardRow> rows = store->Rows(Board{}, 1, 10);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].score, 500);
  EXPECT_EQ(rows[0].player.name, "Olga");
  ASSERT_TRUE(store->FindPlayer("id-old"));
  EXPECT_EQ(store->FindPlayer("id-old")->lastScore, 500);
  std::string ttl = RedisCli(dir.path, redis.Port(), {"TTL", "{plumora}:request:r-old"});
  EXPECT_GT(std::stoll(ttl), 3000) << "the request id is still refused, for as long as before";
  EXPECT_EQ(RedisCli(dir.path, redis.Port(), {"KEYS", "plumora:*"}), "") << "nothing left under the former names";
}

}  // namespace
}  // namespace rankd::testing
