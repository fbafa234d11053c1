/*
 * Checks two steps that work in sequence: UTF-8 bytes are decoded to code points, then colour
 * markup is parsed into drawn text with one colour per code point. Tables of named cases drive
 * both, and results are encoded back to UTF-8 or to colour letters so that a failure is readable.
 * Markup that is malformed or unpaired must come out as literal text, and bytes that are not valid
 * UTF-8 must come out as replacement characters, so neither step drops input or reports an error.
 */
#include "engine/render/text/rich_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/render/text/utf8.h"
#include "support/case_names.h"

namespace engine {
namespace {

// Colours by one letter, so a case reads as text plus a colour for each character of it.
const std::map<char, Rgba8> kCodes = {
    {'w', kWhite}, {'r', 0xFF0000FF}, {'b', 0x0000FFFF}, {'h', 0x00FF0080}, {'y', 0xFFFF00FF}, {'o', 0xFF8800FF}};

struct TagCase {
  const char* name;
  const char* input;
  const char* text;    // what is drawn
  const char* colors;  // one letter of kCodes per code point of `text`; null: all white
  // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
  // bytes of the struct.
  friend void PrintTo(const TagCase& c, std::ostream* out) { *out << c.name; }
};

// A close tag pairs with the nearest open one. In "one close for two opens" the blue tag takes the
// only close, so the red tag stays as 11 white characters, then a white "a" and a blue "b": twelve
// w and one b.
const TagCase kTagCases[] = {
    {"plain", "abc", "abc", nullptr},
    {"hex", "<color=#FF0000>ab</color>c", "abc", "rrw"},
    {"hex with alpha", "<color=#00FF0080>a</color>", "a", "h"},
    {"lower-case hex", "<color=#ff8800>a</color>", "a", "o"},
    {"name", "x<color=red>a</color>", "xa", "wr"},
    {"name in any case", "<COLOR=Yellow>a</Color>", "a", "y"},
    {"quoted value", "<color=\"blue\">a</color>", "a", "b"},
    {"nested", "<color=red>a<color=blue>b</color>c</color>d", "abcd", "rbrw"},
    {"siblings", "<color=red>a</color><color=blue>b</color>", "ab", "rb"},
    {"unknown tag", "<b>a</b>", "<b>a</b>", nullptr},
    {"unknown colour name", "<color=banana>a</color>", "<color=banana>a</color>", nullptr},
    {"unclosed", "<color=red>ab", "<color=red>ab", nullptr},
    {"stray close", "a</color>", "a</color>", nullptr},
    {"one close for two opens", "<color=red>a<color=blue>b</color>", "<color=red>ab", "wwwwwwwwwwwwb"},
    {"short hex", "<color=#F00>a</color>", "<color=#F00>a</color>", nullptr},
    {"bad hex digit", "<color=#GG0000>a</color>", "<color=#GG0000>a</color>", nullptr},
    {"empty value", "<color=>a</color>", "<color=>a</color>", nullptr},
    {"no closing bracket", "<color=red a", "<color=red a", nullptr},
    {"bracket run-in", "<color=red <color=blue>a</color>", "<color=red a", "wwwwwwwwwwwb"},
    {"lone brackets", "<<color=red>a</color>>", "<a>", "wrw"},
    {"multibyte inside", "<color=red>最高</color>分", "最高分", "rrw"},
};

class RichTextTagTest : public testing::TestWithParam<TagCase> {};

TEST_P(RichTextTagTest, ParsesOrKeepsTheMarkup) {
  const TagCase& c = GetParam();
  StyledText styled = ParseRichText(DecodeUtf8(c.input));
  EXPECT_EQ(EncodeUtf8(styled.text), c.text);
  std::string colors;
  for (Rgba8 color : styled.colors) {
    // A colour missing from kCodes stays '?', which no expected string contains, so the comparison
    // below fails.
    char code = '?';
    for (const auto& [letter, value] : kCodes)
      if (value == color) code = letter;
    colors.push_back(code);
  }
  // Comparing whole strings also checks the count: a missing or extra colour fails even when all
  // are white. Letters count code points, not bytes, so "最高分" needs three.
  EXPECT_EQ(colors, c.colors ? std::string(c.colors) : std::string(styled.text.size(), 'w'));
}

INSTANTIATE_TEST_SUITE_P(Cases, RichTextTagTest, testing::ValuesIn(kTagCases),
                         plumora::testing::CaseName());

TEST(RichText, PlainTextKeepsTags) {
  StyledText plain = PlainText(DecodeUtf8("<color=red>a</color>"));
  EXPECT_EQ(EncodeUtf8(plain.text), "<color=red>a</color>");
  EXPECT_EQ(plain.colors.size(), plain.text.size());
}

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::u32string expected;
  friend void PrintTo(const Utf8Case& c, std::ostream* out) { *out << c.name; }
};

// A bad sequence gives one U+FFFD for each of its bytes: E6 9C before "A" gives two, and the "A"
// survives. Literals are split after a hex escape because the escape would otherwise take in a
// following "b" or "A" as another digit.
const Utf8Case kUtf8Cases[] = {
    {"ascii", "Abc", U"Abc"},
    {"two three four bytes", "\xC3\xA9\xE6\x9C\x80\xF0\x9F\x8D\x89", U"\u00E9\u6700\U0001F349"},
    {"lone continuation", "a\x80" "b", U"a\uFFFDb"},
    {"cut sequence keeps the next letter", "\xE6\x9C" "A", U"\uFFFD\uFFFDA"},
    {"cut at the end", "ok\xF0\x9F", U"ok\uFFFD\uFFFD"},
    {"overlong", "\xC0\xAF", U"\uFFFD\uFFFD"},
    {"overlong three bytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
    {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"never a byte of UTF-8", "\xFF\xFE", U"\uFFFD\uFFFD"},
};

class Utf8Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, DecodesOrReplaces) {
  EXPECT_EQ(DecodeUtf8(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Test, testing::ValuesIn(kUtf8Cases),
                         plumora::testing::CaseName());

TEST(Utf8, EncodeRoundTripsAndReplacesWhatUtf8CannotHold) {
  std::u32string text = U"a\u00E9\u6700\U0001F349";
  EXPECT_EQ(DecodeUtf8(EncodeUtf8(text)), text);
  EXPECT_EQ(EncodeUtf8(std::u32string(1, static_cast<char32_t>(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(EncodeUtf8(std::u32string(1, static_cast<char32_t>(0x110000))), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace engine
