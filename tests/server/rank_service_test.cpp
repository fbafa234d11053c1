// The rank service over real HTTP, run once on SQLite and once on Redis: one suite for both
// stores, so they cannot drift apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "engine/crypto/base64.h"
#include "server/live_service.h"

namespace rankd::testing {
namespace {

using Json = nlohmann::json;

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 24 * kHour;

// googletest builds a new fixture for every test, so each test gets a LiveService of its own. The
// tests count on that: they compare whole boards and would fail on rows left by another test.
class RankServiceTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override { ASSERT_TRUE(service_.Ready()); }

  // The board of RankID `rankId` as (name, score) pairs, checking on the way that every field of
  // every row is a string.
  std::vector<std::pair<std::string, std::string>> Board(int rankId, const std::string& country = "") {
    nlohmann::ordered_json request = {{"RankID", rankId}};
    if (!country.empty()) request = {{"Country", country}, {"RankID", rankId}};
    // EXPECT and not ASSERT, because ASSERT returns without a value and Board has one to return.
    HttpResult reply = service_.Ask(request);
    EXPECT_EQ(reply.status, 200);
    // Boards 1 and 3 are read by the day, 5 by all time. Any other id falls through to
    // Month_Score, which fits 2 and 4; a new board with another score field needs a branch here.
    const char* scoreField = rankId == 1 || rankId == 3 ? "Day_Score" : rankId == 5 ? "History_Score" : "Month_Score";
    std::vector<std::pair<std::string, std::string>> rows;
    // An error object has no Rank; operator[] then adds a null, which loops zero times, so the
    // caller gets an empty board besides the failed status check.
    for (const Json& row : reply.body["Rank"]) {
      for (const char* field : {"UserID", "Username", "Country", scoreField}) {
        EXPECT_TRUE(row[field].is_string()) << field << " in " << row.dump();
      }
      rows.emplace_back(row["Username"], row[scoreField]);
    }
    return rows;
  }

  using Rows = std::vector<std::pair<std::string, std::string>>;
  LiveService service_{GetParam()};
};

// Five submissions give three rows, because a player holds one row per board. Bob's 900 leads. Ann
// and Cem both have 500, and the clock puts Ann, who got there at second 0, ahead of Cem at second
// 20.
TEST_P(RankServiceTest, BoardsKeepEachPlayersBestHighestFirstAndTiesGoToWhoGotThereFirst) {
  ASSERT_EQ(service_.Submit("id-a", "Ann", 500).status, 200);
  service_.SetNow(kTestNow + 10);
  ASSERT_EQ(service_.Submit("id-b", "Bob", 900).status, 200);
  service_.SetNow(kTestNow + 20);
  ASSERT_EQ(service_.Submit("id-c", "Cem", 500).status, 200);  // ties Ann, later
  service_.SetNow(kTestNow + 30);
  ASSERT_EQ(service_.Submit("id-a", "Ann", 300).status, 200);  // below her best: the best stays
  service_.SetNow(kTestNow + 40);
  ASSERT_EQ(service_.Submit("id-c", "Cem", 500).status, 200);  // equals his best: no newer time

  const Rows expected = {{"Bob", "900"}, {"Ann", "500"}, {"Cem", "500"}};
  for (int rankId : {3, 4, 5}) EXPECT_EQ(Board(rankId), expected) << "RankID " << rankId;
}

// With the 52 scores and one board request the test sends 53 requests. That stays below the sixty
// one address may send at once, so a longer loop could meet refusals of another kind.
TEST_P(RankServiceTest, BoardRepliesStopAtFiftyRows) {
  for (int i = 0; i < 52; ++i) {
    service_.SetNow(kTestNow + i);
    ASSERT_EQ(service_.Submit("id-" + std::to_string(i), "P" + std::to_string(i), 1000 + i).status, 200);
  }
  Rows board = Board(5);
  ASSERT_EQ(board.size(), 50u);
  // Scores run from 1000 to 1051, so the fiftieth row from the top has 1051 - 49 = 1002, which is
  // P2; P0 and P1 fall off.
  EXPECT_EQ(board.front(), (std::pair<std::string, std::string>{"P51", "1051"}));
  EXPECT_EQ(board.back(), (std::pair<std::string, std::string>{"P2", "1002"}));
}

TEST_P(RankServiceTest, CountryBoardsHoldOnlyScoresSentWithThatCountry) {
  ASSERT_EQ(service_.Submit("id-a", "Ann", 100, "English").status, 200);
  ASSERT_EQ(service_.Submit("id-b", "Bob", 200, "Thai").status, 200);
  ASSERT_EQ(service_.Submit("id-c", "Cem", 300, "English").status, 200);
  EXPECT_EQ(Board(1, "English"), (Rows{{"Cem", "300"}, {"Ann", "100"}}));
  EXPECT_EQ(Board(2, "Thai"), (Rows{{"Bob", "200"}}));
  // A country without scores is answered with status 200, which Board checks, and an empty list.
  EXPECT_EQ(Board(1, "Chinese"), Rows{});
  EXPECT_EQ(Board(3).size(), 3u);
}

// A game day begins at 15:00 UTC; a month at midnight of the 1st in UTC+9 (15:00 UTC the day
// before). 2026-12-31 15:00 UTC starts both a day and a month.
TEST_P(RankServiceTest, DayAndMonthBoardsTurnOverOnTheGameCalendar) {
  // 1798729200 is 20818 whole days of 86400 seconds plus 54000 seconds, and 54000 / 3600 = 15
  // hours.
  constexpr std::int64_t kNewYear = 1798729200;  // 2026-12-31 15:00:00 UTC
  struct Step {
    std::int64_t at;
    const char* user;
    int score;
    Rows day, month, all;
  };
  // The steps must stay in order of time, since the expected rows build on the earlier
  // submissions. Bob and Cem score in the first and last second of the same game day and share its
  // board. Dee's 10 is the lowest score of the four, yet stands alone on the new day and month
  // boards, so the earlier rows have left those two and remain on the all-time board.
  const Step steps[] = {
      {kNewYear - kDay - 1, "Ann", 100, {{"Ann", "100"}}, {{"Ann", "100"}}, {{"Ann", "100"}}},
      // 15:00 UTC on the 30th: a new day, the same month.
      {kNewYear - kDay, "Bob", 50, {{"Bob", "50"}}, {{"Ann", "100"}, {"Bob", "50"}}, {{"Ann", "100"}, {"Bob", "50"}}},
      {kNewYear - 1, "Cem", 70, {{"Cem", "70"}, {"Bob", "50"}}, {{"Ann", "100"}, {"Cem", "70"}, {"Bob", "50"}},
       {{"Ann", "100"}, {"Cem", "70"}, {"Bob", "50"}}},
      // Midnight of 1 January in UTC+9: a new day and a new month.
      {kNewYear, "Dee", 10, {{"Dee", "10"}}, {{"Dee", "10"}},
       {{"Ann", "100"}, {"Cem", "70"}, {"Bob", "50"}, {"Dee", "10"}}},
  };
  for (const Step& step : steps) {
    service_.SetNow(step.at);
    ASSERT_EQ(service_.Submit(std::string("id-") + step.user, step.user, step.score).status, 200);
    EXPECT_EQ(Board(3), step.day) << step.at;
    EXPECT_EQ(Board(4), step.month) << step.at;
    EXPECT_EQ(Board(5), step.all) << step.at;
  }
}

// A day after Ann's 900 and Bob's 800, Cem's 850 is alone on the day board but second to Ann for
// the month and of all time. This needs kTestNow to lie more than a day before the end of its game
// month; otherwise RankMonth would be 1.
TEST_P(RankServiceTest, ScoreRepliesCarryTheRanksAfterTheScore) {
  ASSERT_EQ(service_.Submit("id-a", "Ann", 900).status, 200);
  ASSERT_EQ(service_.Submit("id-b", "Bob", 800).status, 200);
  service_.SetNow(kTestNow + kDay);  // the next game day
  HttpResult reply = service_.Submit("id-c", "  Cem \u3000", 850, "Thai");
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, Json::parse(R"({"Rank":{"Username":"Cem","Score":"850","RankDay":"1","RankMonth":"2",
                                        "RankHis":"2","Rankwater":"1","RankDay_User":"1"}})"));
  reply = service_.Submit("id-b", "Bob", 100);  // below his best: his ranks stay those of the best
  ASSERT_EQ(reply.status, 200);
  // Bob's 100 is his first score of this day and stands second to Cem's 850. Of all time his 800
  // still counts: 900, 850, 800 makes him third.
  EXPECT_EQ(reply.body["Rank"]["RankDay"], "2");
  EXPECT_EQ(reply.body["Rank"]["RankHis"], "3");
  EXPECT_EQ(reply.body["Rank"]["RankDay_User"], "2");
}

// On the second day Bob's 950 passes Ann's 900, so she is second on the three boards. Her bests
// differ by board, 900 for the month and 400 for the day, and her Country is the one sent with her
// later score.
TEST_P(RankServiceTest, PersonalRecordHasTheRanksAndBestsOfTheThreeBoards) {
  ASSERT_EQ(service_.Submit("id-a", "Ann", 900).status, 200);
  service_.SetNow(kTestNow + kDay);
  ASSERT_EQ(service_.Submit("id-b", "Bob", 950).status, 200);
  ASSERT_EQ(service_.Submit("id-a", "Ann", 400, "Thai").status, 200);
  HttpResult reply = service_.Ask({{"UserID", "id-a"}, {"RankID", 0}});
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, Json::parse(R"({"Rank":{"UserID":"id-a","Username":"Ann","Country":"Thai",
      "RankHistory":"2","RankDay":"2","RankMonth":"2","History_Score":"900","Month_Score":"900",
      "Day_Score":"400","Score":"400"}})"));
  // A player the store does not know gets status 200 with rank 0 and an empty name, not an error.
  reply = service_.Ask({{"UserID", "nobody"}, {"RankID", 0}});
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body["Rank"]["RankHistory"], "0");
  EXPECT_EQ(reply.body["Rank"]["Username"], "");
}

// A strip has three rows: the player above, the one asked about, and the one below. Where there is
// nobody the row has rank 0 and an empty name, so P1's strip starts with a blank and P5's ends
// with one. A player without scores gets three blanks, yet the count still says 5.
TEST_P(RankServiceTest, NeighboursAreTheRowsAroundThePlayerWithTheBoardsCount) {
  const char* names[] = {"P1", "P2", "P3", "P4", "P5"};
  for (int i = 0; i < 5; ++i) ASSERT_EQ(service_.Submit(std::string("id-") + names[i], names[i], 500 - i).status, 200);
  struct Case {
    const char* user;
    std::vector<std::string> ranks, names;
  };
  const Case cases[] = {
      {"id-P1", {"0", "1", "2"}, {"", "P1", "P2"}},
      {"id-P3", {"2", "3", "4"}, {"P2", "P3", "P4"}},
      {"id-P5", {"4", "5", "0"}, {"P4", "P5", ""}},
      {"id-new", {"0", "0", "0"}, {"", "", ""}},
  };
  for (const Case& c : cases) {
    HttpResult reply = service_.Ask({{"UserID", c.user}, {"RankID", 7}});
    ASSERT_EQ(reply.status, 200);
    // The array and the rank field inside its rows share one name, while the month's count is
    // spelled RankMon_User.
    for (auto [array, rankField, countField] : {std::tuple{"RankDay", "RankDay", "RankDay_User"},
                                               std::tuple{"RankMonth", "RankMonth", "RankMon_User"},
                                               std::tuple{"RankHis", "RankHis", "RankHis_User"}}) {
      const Json& strip = reply.body[array];
      ASSERT_EQ(strip.size(), 3u) << c.user << " " << array;
      for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(strip[i][rankField], c.ranks[i]) << c.user << " " << array << " row " << i;
        EXPECT_EQ(strip[i]["Username"], c.names[i]) << c.user << " " << array << " row " << i;
        EXPECT_EQ(strip[i][countField], "5") << c.user << " " << array;
      }
    }
  }
  HttpResult reply = service_.Ask({{"UserID", "id-P3"}, {"RankID", 7}});
  EXPECT_EQ(reply.body["RankDay"][1], Json::parse(R"({"Username":"P3","Country":"English","Day_Score":"498",
                                                      "RankDay":"3","RankDay_User":"5"})"));
}

// The five names share the score 7, so time alone sets the order. The first name sent has the
// latest time, second 100, and the last the earliest, 96, so the board must list them backwards.
// The last name shows that the limit of 24 counts characters and not bytes: it takes 4 + 23 = 27
// bytes in UTF-8.
TEST_P(RankServiceTest, NamesInAnyScriptComeBackAsSent) {
  const std::string names[] = {"สมชาย", "王小明", "🍉🍉 Melon", std::string(24, 'x'), "👍" + std::string(23, 'y')};
  for (size_t i = 0; i < std::size(names); ++i) {
    service_.SetNow(kTestNow + 100 - i);  // earlier names reach the same score later
    ASSERT_EQ(service_.Submit("id-" + std::to_string(i), names[i], 7).status, 200) << names[i];
  }
  Rows board = Board(5);
  ASSERT_EQ(board.size(), std::size(names));
  for (size_t i = 0; i < board.size(); ++i) EXPECT_EQ(board[i].first, names[std::size(names) - 1 - i]);
}

// Every way a submission can be wrong: its status, and nothing of it stored.
TEST_P(RankServiceTest, BadSubmissionsAreRefusedWithTheirStatusAndLeaveNoTrace) {
  const GameClient& client = service_.Client();
  const std::int64_t now = kTestNow;
  // Replaces one field of an otherwise valid submission. The block is not remade and goes on
  // naming a score of 100.
  auto with = [&](const char* field, nlohmann::ordered_json value) {
    nlohmann::ordered_json body = client.Score("id-x", "Xan", 100, "English", now);
    body[field] = std::move(value);
    return body;
  };
  auto block = [&](const std::string& text) {
    nlohmann::ordered_json body = client.Score("id-x", "Xan", 100, "English", now);
    body["inputs"]["image2"] = text;
    return body;
  };
  std::string validBlock = client.Score("id-x", "Xan", 100, "English", now)["inputs"]["image2"];
  // One bit of byte 100 is turned over and the bytes are encoded again. The result is still
  // well-formed Base64 of the same length, so the refusal has to come after the decoding.
  std::string flipped = *engine::Base64Decode(validBlock);
  flipped[100] ^= 1;
  struct Case {
    const char* what;
    std::string body;
    int status;
  };
  // 400 stands for a body wrong in form, 401 for a block that does not bear out the score, 413 for
  // size. Limits are tried one step past the edge, such as 10,000,001 points or 601 seconds back.
  // The name that is not UTF-8 is put together by hand because dump() throws on such bytes.
  const Case cases[] = {
      {"not JSON", "{\"UserID\":", 400},
      {"not an object", "[1,2]", 400},
      {"neither RankID nor inputs", R"({"UserID":"id-x","Score":1})", 400},
      {"score as text", with("Score", "100").dump(), 400},
      {"fractional score", with("Score", 100.5).dump(), 400},
      {"negative score", client.Score("id-x", "Xan", -1, "English", now).dump(), 400},
      {"score above ten million", client.Score("id-x", "Xan", 10'000'001, "English", now).dump(), 400},
      {"name of spaces", with("Username", " \t\u3000 ").dump(), 400},
      {"name of 25 characters", with("Username", std::string(25, 'n')).dump(), 400},
      {"name with a line break", with("Username", "Ann\nBob").dump(), 400},
      {"name not UTF-8", R"({"UserID":"id-x","Username":")" "\xC3\x28" R"(","Score":100,"Country":"English","inputs":{"image2":")" + validBlock + "\"}}", 400},
      {"no user id", with("UserID", "").dump(), 400},
      {"inputs not an object", with("inputs", "x").dump(), 400},
      {"block not Base64", block("***").dump(), 401},
      {"block tampered with", block(engine::Base64Encode(flipped)).dump(), 401},
      {"block of another key", block(engine::Base64Encode(std::string(256, 'k'))).dump(), 401},
      {"wrong shared key", block(client.Block(client.AuthText(now, "id-x_1", 100, "another-key"))).dump(), 401},
      {"block not of five fields", block(client.Block("key=" + client.SharedKey() + ",s=100")).dump(), 401},
      {"block for another score", client.Score("id-x", "Xan", 100, "English", now, std::nullopt, 99999).dump(), 401},
      {"ten minutes and a second old", client.Score("id-x", "Xan", 100, "English", now - 601).dump(), 401},
      {"seventy minutes and a second ahead", client.Score("id-x", "Xan", 100, "English", now + 4201).dump(), 401},
      {"larger than 4 KiB", with("Country", std::string(4096, 'c')).dump(), 413},
  };
  for (const Case& c : cases) {
    HttpResult reply = PostRaw(service_.Port(), c.body);
    EXPECT_EQ(reply.status, c.status) << c.what;
    EXPECT_TRUE(reply.body.is_object() && reply.body["error"].is_string()) << c.what << ": " << reply.body.dump();
  }
  EXPECT_EQ(Board(5), Rows{});
  EXPECT_FALSE(service_.Store().FindPlayer("id-x"));
}

// Both ends are included: 600 seconds back and 4200 ahead pass here, while the test above has 601
// and 4201 refused. Score makes a new request id each time, so none of the four counts as a
// repeat.
TEST_P(RankServiceTest, TimestampsAreTakenFromTenMinutesBackToSeventyAhead) {
  const GameClient& client = service_.Client();
  for (std::int64_t offset : {-600, 0, 600, 4200}) {
    EXPECT_EQ(Post(service_.Port(), client.Score("id-a", "Ann", 100, "English", kTestNow + offset)).status, 200)
        << offset;
  }
}

TEST_P(RankServiceTest, ARequestIdIsTakenOnce) {
  nlohmann::ordered_json first = service_.Client().Score("id-a", "Ann", 100, "English", kTestNow);
  ASSERT_EQ(service_.Ask(first).status, 200);
  // After 1800 seconds the first block is also older than the 600 allowed. The pair below
  // therefore has the current time, which leaves the reused id as the thing to refuse.
  service_.SetNow(kTestNow + 30 * 60);
  EXPECT_EQ(service_.Ask(first).status, 401);
  // A fresh block that reuses an id, as a client with the shared key could make: still refused.
  std::string usedId = "id-a_reused";
  ASSERT_EQ(service_.Ask(service_.Client().Score("id-a", "Ann", 200, "English", kTestNow + 30 * 60, usedId)).status, 200);
  EXPECT_EQ(service_.Ask(service_.Client().Score("id-a", "Ann", 5000, "English", kTestNow + 30 * 60, usedId)).status,
            401);
  EXPECT_EQ(Board(5), (Rows{{"Ann", "200"}}));
}

TEST_P(RankServiceTest, TenScoresAMinutePerPlayer) {
  for (int i = 0; i < 10; ++i) ASSERT_EQ(service_.Submit("id-a", "Ann", i).status, 200) << i;
  // 999 would be Ann's best if it were stored, so the board check at the end, with Ann at 50, also
  // shows that the refusal kept it out.
  HttpResult refused = service_.Submit("id-a", "Ann", 999);
  EXPECT_EQ(refused.status, 429);
  EXPECT_TRUE(refused.body["error"].is_string());
  EXPECT_EQ(service_.Submit("id-b", "Bob", 5).status, 200);  // another player is not held back
  service_.SetNow(kTestNow + 61);
  EXPECT_EQ(service_.Submit("id-a", "Ann", 50).status, 200);
  EXPECT_EQ(Board(5), (Rows{{"Ann", "50"}, {"Bob", "5"}}));
}

TEST_P(RankServiceTest, BoardRequestsNeedAKnownRankIdAndTheirFields) {
  // RankID has to be a whole number: the text "3" and 3.5 are refused although 3 is a board. 8 is
  // the id GameClient::Recording sends, here without the fields that go with it.
  const char* bodies[] = {
      R"({"RankID":6})", R"({"RankID":8})", R"({"RankID":-1})", R"({"RankID":"3"})", R"({"RankID":3.5})",
      R"({"RankID":1})",  // a country board without a country
      R"({"RankID":7})",  // neighbours of nobody
      R"({"RankID":0,"UserID":5})",
  };
  for (const char* body : bodies) {
    HttpResult reply = PostRaw(service_.Port(), body);
    EXPECT_EQ(reply.status, 400) << body;
    EXPECT_TRUE(reply.body["error"].is_string()) << body;
  }
}

TEST(RankServiceAddressTest, SixtyRequestsASecondFromOneAddress) {
  LiveService service(StoreKind::Sqlite);
  ASSERT_TRUE(service.Ready());
  std::vector<int> statuses;
  Json refusal;
  // Taken before the first request, so that the measured time covers the whole refill; a later
  // start would make the bound below too tight.
  auto began = std::chrono::steady_clock::now();
  for (int i = 0; i < 200; ++i) {
    HttpResult reply = service.Ask({{"RankID", 3}});
    statuses.push_back(reply.status);
    if (reply.status == 429) refusal = reply.body;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  // The first sixty always pass; after them no more get through than the refill of the time the
  // requests took (a slow machine refills more, so the bound comes from the time measured here).
  EXPECT_EQ(std::count(statuses.begin(), statuses.begin() + 60, 200), 60);
  auto passed = std::count(statuses.begin(), statuses.end(), 200);
  // Half a second for the 200 requests allows 60 + 30 + 1 = 91. The 1 makes up for the fraction
  // lost in the cast.
  EXPECT_LE(passed, 60 + static_cast<long>(seconds * 60) + 1);
  EXPECT_EQ(passed + std::count(statuses.begin(), statuses.end(), 429), 200);
  // Refilling for the other 140 requests takes 140 / 60, about 2.3 seconds. On a machine that slow
  // none may be refused, and there is no refusal to compare.
  if (passed < 200) {
    EXPECT_EQ(refusal, Json::parse(R"({"error":"too many requests from this address"})"));
  }
}

TEST(RankServiceStoreTest, ALostRedisIsAnErrorReplyNotACrash) {
  LiveService service(StoreKind::Redis);
  ASSERT_TRUE(service.Ready());
  ASSERT_EQ(service.Submit("id-a", "Ann", 10).status, 200);
  service.StopRedis();
  for (HttpResult reply : {service.Ask({{"RankID", 3}}), service.Submit("id-b", "Bob", 20),
                           service.Ask({{"UserID", "id-a"}, {"RankID", 7}})}) {
    EXPECT_EQ(reply.status, 503);
    EXPECT_EQ(reply.body, Json::parse(R"({"error":"the rank store is not available"})"));
  }
  httplib::Client client("127.0.0.1", service.Port());
  auto health = client.Get("/health");
  // The result is false if no reply came at all, which tells a dead service from one that answers
  // 503.
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 503);
}

INSTANTIATE_TEST_SUITE_P(Stores, RankServiceTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Redis), StoreName);

}  // namespace
}  // namespace rankd::testing
