/*
 * Runs the rank requests against a loopback HTTP server and checks both ends: the exact bytes
 * sent, and what each reply turns into. A test sets the fixture's reply, drives a request to its
 * end through the game's frames, then reads the server's record or the returned value. Score
 * submissions are decrypted to check their authentication block. Further tests parse replies
 * without any server, try an endpoint that refuses connections, and run the timestamp through
 * several time zones.
 */
#include "rank/corvel_rank_helper.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <regex>

#include "app/app_init.h"
#include "engine/app/log.h"
#include "rank/corvel_rsa_helper.h"
#include "rank/rank_records.h"
#include "rank_fixture.h"
#include "save/global_data_manager.h"
#include "support/loopback_http_server.h"

namespace plumora {
namespace {

using testing::LoopbackHttpServer;
using testing::RunToEnd;

// Drops the reply and returns true, so that requests with different results fit one table of task
// functions. The strings are taken by value because a coroutine keeps its parameters across
// suspension, while a reference could outlive its text.
engine::Task<bool> Send(RankRequestType type, std::string country) {
  co_await CorvelRankHelper::GetRankData(type, country);
  co_return true;
}
engine::Task<bool> SendPersonal(std::string id) {
  co_await CorvelRankHelper::GetUserRankData(id);
  co_return true;
}
engine::Task<bool> SendNeighbours(std::string id) {
  co_await CorvelRankHelper::GetUserNeighborRankData(id);
  co_return true;
}

// The request the rank helper sent and the reply the test gives it.
class CorvelRankHelperTest : public ::testing::Test {
 protected:
  // UTC has no daylight saving, so timestamps equal the clock's seconds. The request counter is
  // static and would carry over from an earlier test, while the authentication test expects it to
  // start from 1.
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    CorvelRankHelper::requestCount = 0;
    auto* init = game.Scene().FindObjectOfType<AppInit>();
    ASSERT_TRUE(init);
    ASSERT_TRUE(game.RunUntil([&] { return init->Finished(); }, 5));
  }
  // Without the second call the C library could go on using the zone it had already read.
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }

  // The handler returns whatever this member holds when a request arrives, so a test changes the
  // answer by assigning it. The order of the members matters: the server must exist before the
  // game is given its address, and the game is destroyed before the server and the log.
  LoopbackHttpServer::Reply reply{200, "{}"};
  LoopbackHttpServer server{[this](const LoopbackHttpServer::Request&) { return reply; }};
  engine::LogCapture log;
  testing::GameHarness game{{.rankUrl = server.Url("/rank")}};

  // Gives an empty text when nothing has arrived, so a comparison fails instead of reading past
  // the list.
  std::string LastBody() {
    auto received = server.Received();
    return received.empty() ? "" : received.back().body;
  }
};

TEST_F(CorvelRankHelperTest, BoardAndPersonalRequestsAreTheseBytes) {
  struct Case {
    const char* what;
    std::function<engine::Task<bool>()> send;
    std::string body;
  };
  // The type and country are copied into the returned function, which is called only later, from
  // the loop over the cases.
  auto board = [](RankRequestType type, std::string country) -> std::function<engine::Task<bool>()> {
    return [type, country]() -> engine::Task<bool> { return Send(type, country); };
  };
  const Case cases[] = {
      {"today, everybody: the country is left out", board(RankRequestType::DailyWithAllServer, "ไทย"),
       R"({"RankID":3})"},
      {"this month, everybody", board(RankRequestType::MonthWithAllServer, ""), R"({"RankID":4})"},
      {"all time, everybody", board(RankRequestType::HistoryBestWithAllServer, "China"), R"({"RankID":5})"},
      {"today, one country in Thai", board(RankRequestType::DailyWithCountry, "ไทย"),
       R"({"Country":"\u0E44\u0E17\u0E22","RankID":1})"},
      {"this month, one country in CJK", board(RankRequestType::MonthWithCountry, "中国"),
       R"({"Country":"\u4E2D\u56FD","RankID":2})"},
      {"the player's own ranks by type", board(RankRequestType::PersonalRank, "x"), R"({"RankID":0})"},
      {"an unknown type sends an empty body", board(static_cast<RankRequestType>(9), "x"), R"({})"},
      {"the player's own ranks", [] { return SendPersonal("id-😀"); }, R"({"UserID":"id-\uD83D\uDE00","RankID":0})"},
      {"the neighbour rows", [] { return SendNeighbours("id-1"); }, R"({"UserID":"id-1","RankID":7})"},
  };
  for (const Case& c : cases) {
    RunToEnd(game, c.send());
    auto received = server.Received();
    ASSERT_FALSE(received.empty()) << c.what;
    EXPECT_EQ(received.back().body, c.body) << c.what;
    EXPECT_EQ(received.back().target, "/rank") << c.what;
    EXPECT_EQ(received.back().headers["content-type"], "application/json;charset=utf-8") << c.what;
  }
  // An unknown type is reported in the log, yet its request still goes out with an empty object,
  // as the case above shows.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "没有实现该类型的请求"));
}

TEST_F(CorvelRankHelperTest, AScoreCarriesAnAuthenticationBlockThatTheServiceKeyOpens) {
  reply = {200, R"({"Rank":{"Username":"x","Score":"1234","RankDay":"2","RankMonth":"5","RankHis":"9"}})"};
  const std::string name = "สมชาย西瓜😀";
  const std::string player = GlobalDataManager::Instance().UserID();
  // Read once, before the loop. Both submissions must carry this second, and each carries it
  // twice, so the game's clock may not move on to another second in between.
  const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(game.Clock().Now().time_since_epoch()).count();

  // Two rounds show that the counter in the request key goes up: the first block ends its key in
  // _1, the second in _2.
  for (int submission = 1; submission <= 2; ++submission) {
    auto outcome = RunToEnd(game, CorvelRankHelper::PostRankDataWithResult("id-1", name, 1234, "Thai"));
    ASSERT_TRUE(outcome.value && *outcome.value);
    EXPECT_EQ((*outcome.value)->RankDay, "2");

    std::string body = LastBody();
    const std::string head =
        R"({"UserID":"id-1","Username":"\u0E2A\u0E21\u0E0A\u0E32\u0E22\u897F\u74DC\uD83D\uDE00","Score":1234,)"
        R"("Country":"Thai","inputs":{"image2":")";
    ASSERT_EQ(body.substr(0, head.size()), head);
    ASSERT_EQ(body.substr(body.size() - 3), "\"}}");
    // What lies between the known head and the three closing characters is the encrypted block:
    // with a body of 600 bytes and a head of 150, the 447 bytes from offset 150.
    std::string block = body.substr(head.size(), body.size() - head.size() - 3);

    std::optional<std::string> plain = testing::DecryptWithOpenssl(block);
    ASSERT_TRUE(plain) << "openssl could not decrypt " << block;
    // The request key holds a random version 4 UUID, so the plain text is matched by shape: the
    // third group starts with 4 and the fourth with 8, 9, a or b. The player's id goes into the
    // pattern unescaped and so must hold no regex characters.
    std::regex shape("key=dev-rank-key-not-for-release,time=" + std::to_string(now) + ",requestkey=" + player + "_" +
                     std::to_string(now) + "_[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}_" +
                     std::to_string(submission) + ",vv=1\\.0\\.0,s=1234");
    EXPECT_TRUE(std::regex_match(*plain, shape)) << *plain;
  }
}

TEST_F(CorvelRankHelperTest, WithoutAPublicKeyTheSubmissionFailsLoudlyAndSendsNothing) {
  // Cleared only after start-up has finished, so the missing key is met by the submission itself.
  CorvelRSAHelper::Instance().publickey_str_2_requestai.clear();
  auto outcome = RunToEnd(game, CorvelRankHelper::PostRankDataWithResult("id-1", "Plum", 10, "English"));
  EXPECT_FALSE(outcome.value);
  ASSERT_TRUE(outcome.error);
  EXPECT_THROW(std::rethrow_exception(outcome.error), RankAuthenticationError);
  // Looks for the authentication part in everything received instead of expecting no requests, so
  // other traffic does not disturb the test.
  for (const auto& request : server.Received()) EXPECT_EQ(request.body.find("inputs"), std::string::npos);
}

// A failure here is a finished task holding a null record, not an exception, which is why the
// value is checked first and the pointer after it. Where no log text is given, the log is not
// examined.
TEST_F(CorvelRankHelperTest, FailedOrUnfittingScoreRepliesAreNull) {
  struct Case {
    const char* what;
    LoopbackHttpServer::Reply reply;
    const char* logged;
  };
  const Case cases[] = {
      {"server error", {500, R"({"error":"boom"})"}, "请求发送分数接口返回了错误码:500"},
      {"refused authentication", {401, R"({"error":"auth"})"}, "请求发送分数接口返回了错误码:401"},
      {"not JSON", {200, "<html>"}, "rank reply not understood"},
      {"a rank as a number", {200, R"({"Rank":{"RankDay":2}})"}, "RankDay: expected text"},
      {"no Rank", {200, R"({"other":{}})"}, nullptr},
      {"no body", {200, ""}, nullptr},
  };
  for (const Case& c : cases) {
    reply = c.reply;
    auto outcome = RunToEnd(game, CorvelRankHelper::PostRankDataWithResult("id", "n", 1, "English"));
    ASSERT_TRUE(outcome.value) << c.what;
    EXPECT_EQ(*outcome.value, nullptr) << c.what;
    if (c.logged) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged)) << c.what;
    }
  }
  // The plain variant only says whether the submission went through, so an empty object is enough
  // for success. Each fallback is the opposite of the expected answer, so a task without a value
  // fails the check.
  reply = {200, "{}"};
  EXPECT_TRUE(RunToEnd(game, CorvelRankHelper::PostRankData("id", "n", 1, "English")).value.value_or(false));
  reply = {503, ""};
  EXPECT_FALSE(RunToEnd(game, CorvelRankHelper::PostRankData("id", "n", 1, "English")).value.value_or(true));
}

TEST(CorvelRankHelperOffline, WithoutAServiceEveryRequestYieldsNullAndLogsStatusZero) {
  engine::LogCapture log;
  testing::GameHarness game;  // its rank endpoint refuses every connection
  auto daily = RunToEnd(game, CorvelRankHelper::GetRankData(RankRequestType::DailyWithAllServer, ""));
  ASSERT_TRUE(daily.value);
  EXPECT_EQ(*daily.value, nullptr);
  // Status 0 stands for no HTTP reply at all, as opposed to an error code from the service.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "请求排行榜类型:DailyWithAllServer-->接口返回了错误码:0"));
  auto neighbours = RunToEnd(game, CorvelRankHelper::GetUserNeighborRankData("id"));
  EXPECT_EQ(neighbours.value.value_or(nullptr), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "请求邻居排名接口返回了错误码:0"));
}

TEST_F(CorvelRankHelperTest, BoardRepliesBecomeTheRecordOfTheirType) {
  reply = {200, R"({"Rank":[{"UserID":"a","Username":"<color=red>Ann</color>","Country":"Thai","Day_Score":"900",)"
                R"("extra":5},{"UserID":"b","Username":"Bo","Day_Score":"800"}]})"};
  auto outcome = RunToEnd(game, CorvelRankHelper::GetRankData(RankRequestType::DailyWithAllServer, ""));
  // The cast checks the record's actual type. A task without a value becomes a null pointer first,
  // so the cast gives null and the assertion fails cleanly.
  auto daily = std::dynamic_pointer_cast<ServerAllRankData_Daily>(outcome.value.value_or(nullptr));
  ASSERT_TRUE(daily);
  ASSERT_TRUE(daily->Rank);
  ASSERT_EQ(daily->Rank->size(), 2u);
  // Markup in a name is kept as sent, the unknown field in the first row is ignored, and the
  // country missing from the second row stays unset.
  EXPECT_EQ((*daily->Rank)[0].Username, "<color=red>Ann</color>");
  EXPECT_EQ((*daily->Rank)[0].Day_Score, "900");
  EXPECT_EQ((*daily->Rank)[1].Country, std::nullopt);

  reply = {200, R"({"Rank":[{"UserID":"a","History_Score":"5"}]})"};
  outcome = RunToEnd(game, CorvelRankHelper::GetRankData(RankRequestType::HistoryBestWithAllServer, ""));
  EXPECT_TRUE(std::dynamic_pointer_cast<ServerAllRankData_HistoryBest>(outcome.value.value_or(nullptr)));
  // The same reply must not also pass as a daily record, so the request's type alone decides which
  // record is built.
  EXPECT_FALSE(std::dynamic_pointer_cast<ServerAllRankData_Daily>(outcome.value.value_or(nullptr)));

  // A personal reply carries one object under Rank, where the boards carry an array.
  reply = {200, R"({"Rank":{"UserID":"a","RankDay":"3","Score":"10"}})"};
  outcome = RunToEnd(game, CorvelRankHelper::GetRankData(RankRequestType::PersonalRank, ""));
  auto personal = std::dynamic_pointer_cast<PersonalAllRankData>(outcome.value.value_or(nullptr));
  ASSERT_TRUE(personal && personal->Rank);
  EXPECT_EQ(personal->Rank->RankDay, "3");
}

TEST(RankRecordsTest, BoardRepliesOfEveryShape) {
  struct Case {
    const char* what;
    const char* reply;
    bool parses;
    int rows;  // -1: no row list
  };
  // A missing or null Rank still parses but has no list (-1), which differs from an empty board
  // (0). For replies that do not parse, the row count is not looked at.
  const Case cases[] = {
      {"rows", R"({"Rank":[{"Month_Score":"1"},{"Month_Score":"2"}]})", true, 2},
      {"an empty board", R"({"Rank":[]})", true, 0},
      {"no Rank: no row list", R"({})", true, -1},
      {"Rank null: no row list", R"({"Rank":null})", true, -1},
      {"Rank not an array", R"({"Rank":{"Month_Score":"1"}})", false, 0},
      {"a row that is not an object", R"({"Rank":["x"]})", false, 0},
      {"a score as a number", R"({"Rank":[{"Month_Score":1}]})", false, 0},
      {"not an object at all", R"([1,2])", false, 0},
      {"cut short", R"({"Rank":[{"Month_Score":"1"})", false, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    auto board = ParseRankReply<ServerAllRankData_Month>(c.reply, error);
    EXPECT_EQ(board != nullptr, c.parses) << c.what << ": " << error;
    if (!board) {
      // Whoever gets a null record must also get a reason.
      EXPECT_FALSE(error.empty()) << c.what;
      continue;
    }
    EXPECT_EQ(board->Rank ? static_cast<int>(board->Rank->size()) : -1, c.rows) << c.what;
  }
}

TEST(RankRecordsTest, NeighbourCountsComeFromEachBoardsFirstRow) {
  std::string error;
  auto reply = ParseRankReply<PersonalNeighborRankData>(
      R"({"RankDay":[{"Username":"a","RankDay":"4","RankDay_User":"120"},{"RankDay":"5","RankDay_User":"999"}],)"
      R"("RankMonth":[],"RankHis":[{"RankHis":"0","RankHis_User":"7000"}]})",
      error);
  ASSERT_TRUE(reply) << error;
  // The counts are drawn from the parsed rows by this separate call. For the day board that is 120
  // from the first row, not 999 from the second; a first row of rank 0 still gives its count,
  // 7000.
  reply->ProcessTotalNumber();
  EXPECT_EQ(reply->RankDayNumber, "120");
  EXPECT_EQ(reply->RankMonthNumber, std::nullopt) << "an empty array leaves its count null";
  EXPECT_EQ(reply->RankHisNumber, "7000");

  auto missing = ParseRankReply<PersonalNeighborRankData>(R"({"RankDay":[{"RankDay_User":"3"}]})", error);
  ASSERT_TRUE(missing);
  missing->ProcessTotalNumber();
  EXPECT_EQ(missing->RankDayNumber, "3");
  EXPECT_EQ(missing->RankHisNumber, std::nullopt) << "a missing array too";
}

// The zones are POSIX rules, where the sign counts westward: CET-1 is one hour ahead of UTC. Only
// the daylight shift is added, not the zone's offset, so Central Europe gives 0 in January and
// 3600 in July. LHST goes from 10:30 to 11:00 ahead, half an hour or 1800 s.
TEST(CorvelRankHelperClock, TheTimestampRunsAheadByTheDaylightSavingShift) {
  struct Case {
    const char* zone;
    engine::UtcTime at;
    int64_t ahead;
  };
  using std::chrono::sys_days;
  using namespace std::chrono;
  // Noon in mid-January and mid-July lies far from every changeover in the rules below.
  const engine::UtcTime winter{sys_days{year{2026} / 1 / 15} + hours{12}};
  const engine::UtcTime summer{sys_days{year{2026} / 7 / 15} + hours{12}};
  const Case cases[] = {
      {"UTC0", winter, 0},
      {"CET-1CEST,M3.5.0,M10.5.0/3", winter, 0},
      {"CET-1CEST,M3.5.0,M10.5.0/3", summer, 3600},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", winter, 3600},  // southern summer
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", summer, 0},
      {"LHST-10:30LHDT-11,M10.1.0,M4.1.0", winter, 1800},
  };
  auto clock = std::make_shared<engine::FixedClock>(winter);
  engine::Clock::Install(clock);
  for (const Case& c : cases) {
    setenv("TZ", c.zone, 1);
    // The C library has to read the zone again for each case before the timestamp is asked for.
    tzset();
    clock->Set(c.at);
    // An expectation rather than an assertion, so that a failing zone still reaches the lines
    // below that reset the zone and the shared clock.
    EXPECT_EQ(CorvelRankHelper::GetCurrentTimestamp(), c.at.time_since_epoch().count() + c.ahead) << c.zone;
  }
  unsetenv("TZ");
  tzset();
  engine::Clock::Install(nullptr);
}

}  // namespace
}  // namespace plumora
