// The small rules under the service's requests: the authentication text, the texts players send,
// the game calendar, the per-address limit and the command line.
#include <gtest/gtest.h>

#include <map>

#include "server/address_limiter.h"
#include "server/auth_block.h"
#include "server/calendar.h"
#include "server/options.h"
#include "server/player_text.h"

namespace rankd {
namespace {

// Feeds small parsing, calendar and limiting rules with literal inputs and checks what they hand
// back, with no service, store or network running. The time and the environment are passed in
// rather than read from the machine, so a test can stand exactly on a boundary. Refusals run from
// tables whose loops use EXPECT, so one bad row does not hide the next. The tests share no state
// and need no order.
TEST(AuthBlockTest, ReadsTheFiveFieldsInOrderAndNothingElse) {
  std::optional<AuthBlock> block =
      ParseAuthBlock("key=abc123,time=1798027200,requestkey=u-1_1798027200_g-2_1,vv=1.0.0,s=4500");
  ASSERT_TRUE(block);
  EXPECT_EQ(block->key, "abc123");
  EXPECT_EQ(block->time, 1798027200);
  EXPECT_EQ(block->requestId, "u-1_1798027200_g-2_1");
  EXPECT_EQ(block->version, "1.0.0");
  EXPECT_EQ(block->score, 4500);

  // The row of twenty nines overflows a signed 64-bit number, which has at most nineteen digits:
  // it must be refused, not wrapped or clamped. In the last row the spaces around the equals sign
  // already spoil the field name.
  const char* refused[] = {
      "",
      "key=k,time=1,requestkey=r,vv=1,s=",          // empty score
      "key=,time=1,requestkey=r,vv=1,s=1",          // empty key
      "time=1,key=k,requestkey=r,vv=1,s=1",         // out of order
      "key=k,time=1,requestkey=r,vv=1",             // no score
      "key=k,time=1,requestkey=r,vv=1,s=1,x=2",     // a sixth field
      "key=k,time=-5,requestkey=r,vv=1,s=1",        // negative time
      "key=k,time=1,requestkey=r,vv=1,s=+1",        // signed score
      "key=k,time=1,requestkey=r,vv=1,s=1 ",        // trailing space
      "key=k,time=0x10,requestkey=r,vv=1,s=1",      // not decimal
      "key=k,time=1,requestkey=r,vv=1,s=99999999999999999999",
      "key = k,time=1,requestkey=r,vv=1,s=1",
  };
  for (const char* text : refused) EXPECT_FALSE(ParseAuthBlock(text)) << text;
}

TEST(PlayerTextTest, TrimsWhiteSpaceAndCountsCodePoints) {
  struct Case {
    std::string in;
    std::optional<std::string> out;
  };
  // A nullopt means the text is refused, not shortened: 25 letters fail, while 24 letters between
  // four spaces pass because trimming comes before counting. The melons take four bytes each, so a
  // limit in bytes would refuse even seven of them. The control character row is split into two
  // literals because \x01b would be read as a single escape.
  const Case cases[] = {
      {"Ann", "Ann"},
      {"  Ann Lee \t", "Ann Lee"},
      {"\u3000\u00A0王小明\u2003", "王小明"},
      {std::string(24, 'x'), std::string(24, 'x')},
      {"  " + std::string(24, 'x') + "  ", std::string(24, 'x')},
      {std::string(25, 'x'), std::nullopt},
      {"🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉", "🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉🍉"},
      {"สมชาย", "สมชาย"},
      {"", std::nullopt},
      {" \t ", std::nullopt},
      {"a\x01" "b", std::nullopt},     // control character
      {"a\u0085b", std::nullopt},      // C1 control inside (white space only at the ends)
      {"\xC3\x28", std::nullopt},      // broken sequence
      {"\xC0\xAF", std::nullopt},      // overlong slash
      {"\xED\xA0\x80", std::nullopt},  // a surrogate
      {"\xF4\x90\x80\x80", std::nullopt},  // past U+10FFFF
      {"\xE2\x82", std::nullopt},      // cut short
  };
  // Both bounds are inclusive. The lower bound of 1 is what refuses a text that trimming leaves
  // empty.
  for (const Case& c : cases) EXPECT_EQ(CleanPlayerText(c.in, 1, 24), c.out) << c.in;
}

TEST(CalendarTest, DaysTurnAtFifteenUtcAndMonthsAtMidnightInUtcPlusNine) {
  constexpr std::int64_t kNewYearInUtcPlus9 = 1798729200;  // 2026-12-31 15:00:00 UTC
  struct Case {
    std::int64_t at;
    std::int64_t dayOffset;  // from the day before the new year
    std::int64_t month;      // year * 12 + month - 1
  };
  // Boundaries are probed one second before and right on them. The month numbers run on across the
  // year: 2026 * 12 + 11 is 24323 and 2027 * 12 is 24324.
  const Case cases[] = {
      {kNewYearInUtcPlus9 - 86400 - 1, -1, 2026 * 12 + 11},
      {kNewYearInUtcPlus9 - 86400, 0, 2026 * 12 + 11},
      {kNewYearInUtcPlus9 - 1, 0, 2026 * 12 + 11},
      {kNewYearInUtcPlus9, 1, 2027 * 12 + 0},
      {kNewYearInUtcPlus9 + 9 * 3600, 1, 2027 * 12 + 0},  // midnight UTC of 1 January: the same game day
  };
  // The table compares days relative to this one, so its rows do not depend on where day zero
  // lies.
  std::int64_t base = GameDayNumber(kNewYearInUtcPlus9 - 86400);
  for (const Case& c : cases) {
    EXPECT_EQ(GameDayNumber(c.at) - base, c.dayOffset) << c.at;
    EXPECT_EQ(GameMonthNumber(c.at), c.month) << c.at;
  }
  // Shifted by nine hours this instant is -1 second, which must round down to day -1. Plain
  // integer division would give 0 and merge two days into one.
  EXPECT_EQ(GameDayNumber(-9 * 3600 - 1), -1);  // before 1970 in UTC+9
}

TEST(AddressLimiterTest, SixtyASecondPerAddressRefilledAsTimePasses) {
  AddressLimiter limiter(60);
  // The limiter takes the time as an argument, so the test moves the clock without sleeping.
  AddressLimiter::Clock::time_point t0{};
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(limiter.Allow("10.0.0.1", t0)) << i;
  EXPECT_FALSE(limiter.Allow("10.0.0.1", t0));
  EXPECT_TRUE(limiter.Allow("10.0.0.2", t0));
  // Ten milliseconds at 60 a second give 0.6 of a token, too little for a request. This refusal
  // must not throw the fraction away, or the call at 20 ms would find only 0.6 again instead of
  // 1.2.
  EXPECT_FALSE(limiter.Allow("10.0.0.1", t0 + std::chrono::milliseconds(10)));
  EXPECT_TRUE(limiter.Allow("10.0.0.1", t0 + std::chrono::milliseconds(20)));   // 1.2 tokens back
  EXPECT_FALSE(limiter.Allow("10.0.0.1", t0 + std::chrono::milliseconds(20)));
  for (int i = 0; i < 60; ++i) EXPECT_TRUE(limiter.Allow("10.0.0.1", t0 + std::chrono::seconds(60))) << i;
}

TEST(OptionsTest, CommandLineOverEnvironmentOverDefaults) {
  std::map<std::string, std::string> environment;
  // Captures the map by reference, so assigning a new environment below changes what later calls
  // see. A null pointer stands for a variable that is not set.
  auto lookup = [&](const char* name) -> const char* {
    auto it = environment.find(name);
    return it == environment.end() ? nullptr : it->second.c_str();
  };
  std::string error;
  environment = {{"PLUMORA_RANKD_PRIVATE_KEY", "env.pem"}, {"PLUMORA_RANKD_SHARED_KEY_FILE", "env.key"},
                 {"PLUMORA_RANKD_LISTEN", "0.0.0.0:9000"}, {"PLUMORA_RANKD_STORE", "redis://db:6379"},
                 {"PLUMORA_RANKD_ADDRESS_LIMIT", "0"}, {"PLUMORA_RANKD_VERIFIER", "/opt/plumora"},
                 {"PLUMORA_RANKD_VERIFY_TOP", "50"}, {"PLUMORA_RANKD_RECORDING_WAIT", "120"}};
  std::optional<Options> options =
      ParseOptions({"--listen", "[::1]:0", "--private-key", "cli.pem", "--verify-top", "10", "--verifiers", "4"},
                   lookup, error);
  ASSERT_TRUE(options) << error;
  // The brackets only separate an IPv6 address from its port and are not part of the host. Port 0
  // is a valid value here, unlike 70000 in the refusals below.
  EXPECT_EQ(options->host, "::1");
  EXPECT_EQ(options->port, 0);
  EXPECT_EQ(options->privateKey, "cli.pem");
  EXPECT_EQ(options->sharedKeyFile, "env.key");
  EXPECT_EQ(options->store, "redis://db:6379");
  EXPECT_EQ(options->addressLimit, 0);
  EXPECT_EQ(options->verifier, "/opt/plumora");
  EXPECT_EQ(options->verifyTop, 10);
  EXPECT_EQ(options->verifiers, 4);
  EXPECT_EQ(options->recordingWait, 120);
  EXPECT_EQ(options->verifySeconds, 60) << "the default";

  // Emptied so that the rows below really lack what they leave out; the keys set above would
  // otherwise fill the gaps.
  environment = {};
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case refused[] = {
      {{"--listen", "127.0.0.1:70000", "--private-key", "k", "--shared-key-file", "s"}, "HOST:PORT"},
      {{"--listen", ":80", "--private-key", "k", "--shared-key-file", "s"}, "HOST:PORT"},
      {{"--private-key", "k"}, "--shared-key-file"},
      {{"--private-key", "k", "--shared-key-file", "s", "--tls-cert", "c"}, "go together"},
      {{"--private-key"}, "needs a value"},
      {{"--address-limit", "-1", "--private-key", "k", "--shared-key-file", "s"}, "whole number"},
      {{"--verifiers", "0", "--private-key", "k", "--shared-key-file", "s"}, "from 1"},
      {{"--recording-wait", "10m", "--private-key", "k", "--shared-key-file", "s"}, "whole number"},
      {{"--verify-memory-mb", "99999999", "--private-key", "k", "--shared-key-file", "s"}, "to 1000000"},
      {{"keygen"}, "one folder"},
      // A browser names one origin; a wildcard or a page's address would let other pages in.
      {{"--allow-origin", "*", "--private-key", "k", "--shared-key-file", "s"}, "one origin"},
      {{"--allow-origin", "https://play.plumora.test/index.html", "--private-key", "k", "--shared-key-file", "s"},
       "one origin"},
      {{"--allow-origin", "play.plumora.test", "--private-key", "k", "--shared-key-file", "s"}, "one origin"},
  };
  for (const Case& c : refused) {
    // Cleared so that a message left by the previous row cannot satisfy the check on this one.
    error.clear();
    EXPECT_FALSE(ParseOptions(c.args, lookup, error)) << c.args[0];
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  // Making keys needs only the folder: neither key option is given and the environment is empty.
  options = ParseOptions({"keygen", "dir"}, lookup, error);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->keygenDir, "dir");
}

}  // namespace
}  // namespace rankd
