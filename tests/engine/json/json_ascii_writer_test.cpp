/*
 * Checks a JSON writer whose output stays within printable ASCII whatever UTF-8 goes in. Single
 * strings are compared with their exact escaped spelling, then parsed again by nlohmann::json to
 * show that well-formed text survives. Objects are built by chained Add calls and compared as
 * whole texts.
 */
#include "engine/json/json_ascii_writer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace engine {
namespace {

// The writer appends to a string it is given and adds the surrounding quotes itself.
std::string Quoted(std::string_view text) {
  std::string out;
  AppendAsciiJsonString(out, text);
  return out;
}

TEST(JsonAsciiWriterTest, EverythingOutsidePrintableAsciiIsEscapedInUpperCaseHex) {
  struct Case {
    const char* what;
    std::string text;
    std::string written;
  };
  // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower ten, 0x200,
  // give DE00. In the malformed cases each bad byte becomes its own U+FFFD, so the three bytes of
  // an encoded surrogate give three.
  const Case cases[] = {
      {"printable ASCII as it is", "Plum 42 ~!/", R"("Plum 42 ~!/")"},
      {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
      {"control characters and DEL, even those with short escapes", std::string("\n\t\x1f\x7f\0", 5),
       R"("\u000A\u0009\u001F\u007F\u0000")"},
      {"Latin with accents", "Zoë", R"("Zo\u00EB")"},
      {"Thai", "สมชาย", R"("\u0E2A\u0E21\u0E0A\u0E32\u0E22")"},
      {"CJK", "西瓜王", R"("\u897F\u74DC\u738B")"},
      {"beyond the BMP as a surrogate pair", "a😀", R"("a\uD83D\uDE00")"},
      {"the last code point", "\xF4\x8F\xBF\xBF", R"("\uDBFF\uDFFF")"},
      {"a stray continuation byte", "a\x80z", R"("a\uFFFDz")"},
      {"an overlong form", "\xC0\xAF", R"("\uFFFD\uFFFD")"},
      {"an encoded surrogate", "\xED\xA0\x80", R"("\uFFFD\uFFFD\uFFFD")"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", R"("\uFFFD\uFFFD\uFFFD\uFFFD")"},
      {"a sequence cut short at the end", "x\xE4\xB8", R"("x\uFFFD\uFFFD")"},
  };
  for (const Case& c : cases) {
    std::string written = Quoted(c.text);
    EXPECT_EQ(written, c.written) << c.what;
    for (unsigned char ch : written) EXPECT_TRUE(ch >= 32 && ch <= 126) << c.what;
  }
}

TEST(JsonAsciiWriterTest, WellFormedTextReadsBackUnchanged) {
  for (std::string text : {"Ünïcödé", "名前 なまえ 이름", "ภาษาไทย", "🍉🍒 mixed \"quoted\"\n", ""}) {
    EXPECT_EQ(nlohmann::json::parse(Quoted(text)).get<std::string>(), text);
  }
}

TEST(JsonAsciiWriterTest, ObjectsKeepTheirMembersInOrderWithoutWhiteSpace) {
  JsonAsciiObject inner;
  // Slash, plus and equals signs pass through unescaped.
  inner.Add("image2", "Zm9v+/=");
  JsonAsciiObject body;
  // Numbers are written bare, an empty text keeps its member, and a nested object goes in as an
  // object, not as a quoted string.
  body.Add("UserID", "id").Add("Score", 1200).Add("Low", -7).Add("Country", "").Add("inputs", inner);
  EXPECT_EQ(body.Text(), R"({"UserID":"id","Score":1200,"Low":-7,"Country":"","inputs":{"image2":"Zm9v+/="}})");
  EXPECT_EQ(JsonAsciiObject().Text(), "{}");
}

}  // namespace
}  // namespace engine
