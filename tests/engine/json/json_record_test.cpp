// The save format, byte for byte: how single values are spelled, how a record is laid out, and how
// tolerant the reader is of texts written by other versions.
#include "engine/json/json_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>

namespace engine {
namespace {

using namespace std::chrono;

// The gaps in the numbering matter: an enum is saved as its number, so Background is written as
// 11, not as its position or name.
enum class Slot { First = 0, Background = 11, Cloud = 12 };

// A record nested in the other one, used alone, in a list and as a map value.
struct Piece {
  int level = 1;
  float x = 0;
  float y = 0;
  // Each entry ties a name in the text to a member. The order of the entries is the order in which
  // the members are written.
  static constexpr auto JsonFields() {
    return std::tuple(JsonMember("level", &Piece::level), JsonMember("x", &Piece::x), JsonMember("y", &Piece::y));
  }
};

// Has one member for each kind of value the format handles. Several defaults differ from zero, so
// a test can tell a member that kept its default from one that was merely zeroed.
struct Sample {
  int count = 7;
  bool flag = false;
  float ratio = 2;
  std::string name = "plain";
  Slot slot = Slot::First;
  UtcTime when = UtcTime{sys_days{1980y / 1 / 1}};
  // An empty optional is still written, as null.
  std::optional<Piece> chosen;
  std::vector<Piece> pieces;
  std::vector<std::string> scores;
  // A std::map is sorted by key, so its members come out in key order however they were inserted.
  std::map<std::string, Piece> byName;
  static constexpr auto JsonFields() {
    return std::tuple(JsonMember("count", &Sample::count), JsonMember("flag", &Sample::flag),
                      JsonMember("ratio", &Sample::ratio), JsonMember("name", &Sample::name),
                      JsonMember("slot", &Sample::slot), JsonMember("when", &Sample::when),
                      JsonMember("chosen", &Sample::chosen), JsonMember("pieces", &Sample::pieces),
                      JsonMember("scores", &Sample::scores), JsonMember("byName", &Sample::byName));
  }
};

TEST(JsonFloatTest, ShortestTextOfTheFloatWithTheGamesNotation) {
  // 123456789 has no exact float; the nearest is 123456792, and its shortest digits that still
  // identify it are 12345679, padded with a zero to 123456790.0. Plain notation holds from 0.0001
  // up to 1e8 in these cases, while 0.00001 and 1e9 take an exponent of at least two digits.
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {2.0f, "2.0"},
      {2.5f, "2.5"},
      {0.1f, "0.1"},  // the float's shortest text, not the double's 0.10000000149011612
      {-3.25f, "-3.25"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {16777216.0f, "16777216.0"},
      {123456789.0f, "123456790.0"},
      {1e8f, "100000000.0"},
      {1e9f, "1E+09"},  // has an E, so no ".0"
      {1.5e10f, "1.5E+10"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {-1.25e-7f, "-1.25E-07"},
      {3.4028235e38f, "3.4028235E+38"},
      {1e-45f, "1E-45"},
      {7.038531e-26f, "7.038531E-26"},
      {NAN, "\"NaN\""},
      {INFINITY, "\"Infinity\""},
      {-INFINITY, "\"-Infinity\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatJsonFloat(c.value), c.text) << c.text;
    // And every finite spelling reads back as the very same 32 bits; the others are refused.
    JsonReadResult<std::vector<float>> back = FromJson<std::vector<float>>("[" + FormatJsonFloat(c.value) + "]");
    // NaN and the infinities are written as quoted words, which the reader recognises but refuses.
    // A record holding one can therefore be written but not read back.
    if (!std::isfinite(c.value)) {
      EXPECT_FALSE(back.value) << c.text;
      EXPECT_NE(back.error.find("expected a finite number"), std::string::npos) << back.error;
      continue;
    }
    ASSERT_TRUE(back.value) << back.error;
    // Comparing bits rather than values matters for zero: -0.0f == 0.0f is true, so a lost sign
    // would go unnoticed.
    EXPECT_EQ(std::bit_cast<uint32_t>(back.value->at(0)), std::bit_cast<uint32_t>(c.value)) << c.text;
  }
}

// The fixed seed gives the same floats on every run, so a failure can be repeated.
TEST(JsonFloatTest, RandomFloatsReadBackBitForBit) {
  // 7.038531E-26 above is the value that a detour through double gets wrong; these are the rest.
  std::mt19937 random(20240630);
  std::vector<float> values;
  while (values.size() < 50000) {
    const float f = std::bit_cast<float>(static_cast<uint32_t>(random()));
    // Any 32-bit pattern may come up, including negative and subnormal floats. Those with all
    // exponent bits set are NaN or infinite and are dropped, because the reader refuses them.
    if (std::isfinite(f)) values.push_back(f);
  }
  JsonReadResult<std::vector<float>> back = FromJson<std::vector<float>>(ToJson(values));
  ASSERT_TRUE(back.value) << back.error;
  // The sizes must match before the loop indexes both lists.
  ASSERT_EQ(back.value->size(), values.size());
  for (size_t i = 0; i < values.size(); ++i)
    ASSERT_EQ(std::bit_cast<uint32_t>(back.value->at(i)), std::bit_cast<uint32_t>(values[i])) << FormatJsonFloat(values[i]);
}

TEST(JsonDateTest, WrittenAsMonthDayYearAndReadAsUtc) {
  const struct {
    UtcTime time;
    const char* text;
  } cases[] = {
      {kMinJsonDate, "01/01/0001 00:00:00"},
      {UtcTime{sys_days{1980y / 1 / 1}}, "01/01/1980 00:00:00"},
      {UtcTime{sys_days{2024y / 6 / 30} + 15h}, "06/30/2024 15:00:00"},
      {UtcTime{sys_days{2024y / 2 / 29} + 23h + 59min + 59s}, "02/29/2024 23:59:59"},
      {kMaxJsonDate, "12/31/9999 23:59:59"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatJsonDate(c.time), c.text);
    // The parser returns an optional, and an empty one never equals a time, so a failed parse
    // fails here too.
    EXPECT_EQ(ParseJsonDate(c.text), c.time) << c.text;
  }
  // A moment the format cannot hold is written as the nearest one it can, so it still reads back.
  EXPECT_EQ(FormatJsonDate(kMinJsonDate - 1s), "01/01/0001 00:00:00");
  // The upper end is clamped as the lower one is: 400 days past the last moment still gives the
  // last moment, not a year of five digits.
  EXPECT_EQ(FormatJsonDate(kMaxJsonDate + days{400}), "12/31/9999 23:59:59");

  // Fields have a fixed width and nothing may follow them, so 1/1/1980 and a trailing Z are both
  // refused. The moment must also exist: February 30 in 2021, hour 24, minute 60 and year 0 do
  // not.
  for (const char* bad : {"13/01/2020 00:00:00", "02/30/2021 00:00:00", "01/01/1980 24:00:00", "01/01/1980 00:60:00",
                          "1/1/1980 0:00:00", "2020-01-01T00:00:00", "01/01/0000 00:00:00", "01/01/1980 00:00:00Z",
                          "0a/01/1980 00:00:00", ""})
    EXPECT_FALSE(ParseJsonDate(bad)) << bad;
}

TEST(JsonRecordTest, WritesCompactlyInDeclarationOrder) {
  Sample s;
  s.count = -12;
  s.flag = true;
  s.ratio = 0.1f;
  s.name = "say \"hi\"\n\t\\ 金砖2 \x01 \xFF";
  s.slot = Slot::Background;
  s.when = UtcTime{sys_days{2024y / 7 / 31} + 15h + 4min + 5s};
  s.chosen = Piece{3, 1.5f, -2};
  s.pieces = {Piece{2, 0, 0}, Piece{11, -0.25f, 4.75f}};
  s.scores = {"100", "95"};
  // Inserted with b first, yet a is written first.
  s.byName = {{"b", Piece{}}, {"a", Piece{5, 1, 1}}};

  EXPECT_EQ(ToJson(s),
            R"({"count":-12,"flag":true,"ratio":0.1,"name":"say \"hi\"\n\t\\ 金砖2 \u0001 �","slot":11,)"
            R"("when":"07/31/2024 15:04:05","chosen":{"level":3,"x":1.5,"y":-2.0},)"
            R"("pieces":[{"level":2,"x":0.0,"y":0.0},{"level":11,"x":-0.25,"y":4.75}],"scores":["100","95"],)"
            R"("byName":{"a":{"level":5,"x":1.0,"y":1.0},"b":{"level":1,"x":0.0,"y":0.0}}})");
  // Members that still have their defaults are written as well; none is left out to save room.
  EXPECT_EQ(ToJson(Sample{}),
            R"({"count":7,"flag":false,"ratio":2.0,"name":"plain","slot":0,"when":"01/01/1980 00:00:00",)"
            R"("chosen":null,"pieces":[],"scores":[],"byName":{}})");

  // What it writes, it reads back (the bad byte has become U+FFFD for good).
  JsonReadResult<Sample> back = FromJson<Sample>(ToJson(s));
  ASSERT_TRUE(back.value) << back.error;
  // The texts are compared, not the records, because the name read back holds U+FFFD where s.name
  // has the bad byte. Written again, both give the same text.
  EXPECT_EQ(ToJson(*back.value), ToJson(s));
  EXPECT_EQ(back.value->slot, Slot::Background);
  EXPECT_EQ(back.value->when, s.when);
}

// Together these two rules let a record gain or lose members while older texts stay readable. They
// hold inside list elements too, as "colour" and the empty piece show.
TEST(JsonRecordTest, UnknownMembersAreSkippedAndMissingOnesKeepTheirDefaults) {
  JsonReadResult<Sample> read = FromJson<Sample>(
      R"({ "future": {"deep": [1, 2, {"x": null}]}, "flag": true,
           "pieces": [ {"level": 4, "colour": "red"}, {} ], "Count": 99 })");
  ASSERT_TRUE(read.value) << read.error;
  const Sample& s = *read.value;
  EXPECT_TRUE(s.flag);
  EXPECT_EQ(s.count, 7);  // names are case-sensitive: "Count" is someone else's member
  EXPECT_EQ(s.name, "plain");
  EXPECT_EQ(s.ratio, 2.0f);
  EXPECT_EQ(s.when, UtcTime{sys_days{1980y / 1 / 1}});
  ASSERT_EQ(s.pieces.size(), 2u);
  EXPECT_EQ(s.pieces[0].level, 4);
  EXPECT_EQ(s.pieces[1].level, 1);  // an empty element is an element with its defaults
  // The next write has only the listed members.
  EXPECT_EQ(ToJson(s).find("future"), std::string::npos);
}

// An absent record is not an error. Both cases leave the value empty, so only the error text tells
// nothing saved from unreadable.
TEST(JsonRecordTest, NullAndEmptyReadAsNothingNullListsAsEmpty) {
  for (const char* nothing : {"", "null", " null "}) {
    JsonReadResult<Sample> read = FromJson<Sample>(nothing);
    EXPECT_FALSE(read.value) << nothing;
    EXPECT_EQ(read.error, "") << nothing;
  }
  // Null is accepted for lists, maps and optionals; for a plain number such as count it is an
  // error, as the next test shows.
  JsonReadResult<Sample> read = FromJson<Sample>(R"({"pieces":null,"byName":null,"chosen":null,"ratio":3})");
  ASSERT_TRUE(read.value) << read.error;
  EXPECT_TRUE(read.value->pieces.empty());
  EXPECT_FALSE(read.value->chosen);
  EXPECT_EQ(read.value->ratio, 3.0f);  // a whole number is a fine float
}

// One wrong member makes the whole read fail: no half-filled record is returned. The path starts
// at $ for the root, adds .name for a member, [1] for the second element of a list and ["k"] for a
// map key.
TEST(JsonRecordTest, WrongShapesAreUnreadableWithThePathOfTheMember) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"{\"count\":", "not JSON"},
      {"{\"count\":1} trailing", "not JSON"},
      {R"({"ratio":1e39})", "not JSON: [json.exception.out_of_range.406] number overflow"},  // beyond any float
      {R"({"count":3333333333333333333333333333333333333333})", "not JSON"},
      {"\"a text\"", "$: expected an object, found string"},
      {"[1,2]", "$: expected an object, found array"},
      {R"({"count":"7"})", "$.count: expected a whole number, found string"},
      {R"({"count":1.5})", "$.count: expected a whole number, found number"},
      {R"({"count":2147483648})", "$.count: number out of range"},
      {R"({"count":-2147483649})", "$.count: number out of range"},
      {R"({"count":null})", "$.count: expected a whole number, found null"},
      {R"({"flag":1})", "$.flag: expected true or false, found number"},
      {R"({"ratio":"fast"})", "$.ratio: expected a number, found string"},
      {R"({"ratio":"NaN"})", "$.ratio: expected a finite number, found NaN"},
      {R"({"pieces":[{"x":"-Infinity"}]})", "$.pieces[0].x: expected a finite number, found -Infinity"},
      {R"({"name":5})", "$.name: expected a text, found number"},
      {R"({"slot":"BG"})", "$.slot: expected a whole number, found string"},
      {R"({"when":"2020-01-01T00:00:00"})", "$.when: expected a date MM/dd/yyyy HH:mm:ss, found \"2020-01-01T00:00:00\""},
      {R"({"pieces":{}})", "$.pieces: expected a list, found object"},
      {R"({"pieces":[{},{"x":true}]})", "$.pieces[1].x: expected a number, found boolean"},
      {R"({"pieces":[null]})", "$.pieces[0]: expected an object, found null"},
      {R"({"byName":{"k":{"level":[]}}})", R"($.byName["k"].level: expected a whole number, found array)"},
      {R"({"scores":["1",2]})", "$.scores[1]: expected a text, found number"},
  };
  for (const auto& c : cases) {
    JsonReadResult<Sample> read = FromJson<Sample>(c.text);
    EXPECT_FALSE(read.value) << c.text;
    // The expected text need only occur within the error, so a case can leave out the parser's own
    // wording after "not JSON".
    EXPECT_NE(read.error.find(c.error), std::string::npos) << c.text << " -> " << read.error;
  }
  // The signed 32-bit limits themselves are fine.
  JsonReadResult<Sample> edge = FromJson<Sample>(R"({"count":-2147483648})");
  ASSERT_TRUE(edge.value) << edge.error;
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, and the minus sign
  // would apply only after the literal had taken a wider type.
  EXPECT_EQ(edge.value->count, -2147483647 - 1);
}

}  // namespace
}  // namespace engine
