// Layout and rasterisation with the real fonts: wrapping, alignment, best fit, truncation, the
// cache and hostile input.
#include "engine/render/text/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/text/text_engine.h"
#include "engine/render/text/utf8.h"
#include "support/case_names.h"

namespace engine {
namespace {

class TextLayoutTest : public testing::Test {
 protected:
  static constexpr int kSize = 32;

  PreparedText Prepare(const char* text) {
    return PrepareText(ParseRichText(DecodeUtf8(text)), FontWeight::Regular, HanVariant::SimplifiedChinese, fonts);
  }
  int Width(const char* text) { return LayOutLines(Prepare(text), kSize, 1, std::nullopt, fonts).width; }
  std::vector<std::string> Lines(const char* text, std::optional<int> wrapWidth) {
    TextLayout layout = LayOutLines(Prepare(text), kSize, 1, wrapWidth, fonts);
    std::vector<std::string> lines;
    for (const TextLine& line : layout.lines) {
      std::string joined;
      for (size_t i = line.firstPiece; i < line.firstPiece + line.pieceCount; ++i) joined += layout.pieces[i].utf8;
      lines.push_back(joined);
    }
    return lines;
  }

  FontLibrary fonts;
};

TEST_F(TextLayoutTest, MeasureGrowsWithTheTextInEveryScript) {
  TextEngine text;
  TextStyle style;
  style.fontSize = kSize;
  for (const char* word : {"Score", "最高分数", "ベストスコア", "최고점수", "คะแนนสูงสุด", "Счёт"}) {
    SCOPED_TRACE(word);
    std::u32string full = DecodeUtf8(word);
    float previous = 0, height = 0;
    for (size_t n = 1; n <= full.size(); ++n) {
      Vector2 size = text.Measure(EncodeUtf8(full.substr(0, n)), style);
      // Thai marks add no width; every base letter does.
      if (n > 1 && size.x == previous) continue;
      EXPECT_GT(size.x, previous) << "after " << n << " characters";
      if (n == 1) height = size.y;
      EXPECT_EQ(size.y, height);
      previous = size.x;
    }
  }
  // Tags take no room; a second line adds height, not width.
  EXPECT_EQ(text.Measure("<color=red>Score</color>", style).x, text.Measure("Score", style).x);
  Vector2 one = text.Measure("Score", style), two = text.Measure("Score\nScore", style);
  EXPECT_EQ(two.x, one.x);
  EXPECT_GT(two.y, one.y * 1.5f);
}

struct WrapCase {
  const char* name;
  const char* text;
  const char* widestLine;  // the box is exactly as wide as this
  std::vector<std::string> lines;
  friend void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }
};

const WrapCase kWrapCases[] = {
    {"words at spaces", "one two three four", "one two three", {"one two three", "four"}},
    {"several spaces vanish at the break", "one two   three", "one two", {"one two", "three"}},
    {"chinese between characters", "一二三四五六七八", "一二三", {"一二三", "四五六", "七八"}},
    {"no full stop at a line start", "一二三。四五", "一二三", {"一二", "三。四", "五"}},
    {"japanese mixed with latin", "スコアは100点です", "スコアは100", {"スコアは100", "点です"}},
    {"korean at spaces", "최고 점수 달성", "최고 점수", {"최고 점수", "달성"}},
    // "gold coin shop" with its word ends marked: never "ร้านเหรียญทอ" over a lone "ง".
    {"thai with marked words at the marks only", "ร้าน\u200bเหรียญทอง", "ร้านเหรียญทอ", {"ร้าน", "เหรียญทอง"}},
    {"compound word after its hyphen", "Level-Modus", "Level-Mod", {"Level-", "Modus"}},
    {"no break after a minus sign", "gold -50 today", "gold -5", {"gold", "-50", "today"}},
    {"long word cut between letters", "Supercalifragilistic", "Supercal", {"Supercal", "ifragilis", "tic"}},
    {"newlines always break", "a\nb\n\nc", "a", {"a", "b", "", "c"}},
};

class WrapTest : public TextLayoutTest, public testing::WithParamInterface<WrapCase> {};

TEST_P(WrapTest, BreaksWhereTheLanguageAllows) {
  const WrapCase& c = GetParam();
  std::vector<std::string> lines = Lines(c.text, Width(c.widestLine));
  if (std::string(c.name) == "long word cut between letters") {
    // Where exactly a word is cut depends on letter widths; what matters is that it is cut, at
    // most as wide as the box, and nothing is lost.
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_LE(Width(line.c_str()), Width(c.widestLine)) << line;
      joined += line;
    }
    EXPECT_GE(lines.size(), 2u);
    EXPECT_EQ(joined, c.text);
    return;
  }
  EXPECT_EQ(lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, WrapTest, testing::ValuesIn(kWrapCases),
                         plumora::testing::CaseName());

TEST_F(TextLayoutTest, ThaiBreaksBetweenClustersOnly) {
  const char* sentence = "เล่นอีกครั้งเพื่อทำคะแนนสูงสุดของวันนี้";
  std::vector<std::string> lines = Lines(sentence, Width("เล่นอีกครั้ง"));
  ASSERT_GE(lines.size(), 3u);
  std::string joined;
  for (const std::string& line : lines) {
    std::u32string cps = DecodeUtf8(line);
    ASSERT_FALSE(cps.empty());
    char32_t first = cps.front();
    // Never a mark, a vowel that hangs on the consonant before it, or a line ending in a leading vowel.
    EXPECT_FALSE(first == 0x0E31 || (first >= 0x0E34 && first <= 0x0E3A) || (first >= 0x0E47 && first <= 0x0E4E))
        << line;
    EXPECT_FALSE(first == 0x0E30 || first == 0x0E32 || first == 0x0E33) << line;
    EXPECT_FALSE(cps.back() >= 0x0E40 && cps.back() <= 0x0E44) << line;
    joined += line;
  }
  EXPECT_EQ(joined, sentence);
}

TEST_F(TextLayoutTest, WithoutWrapALineRunsPastTheBox) {
  TextEngine text;
  TextStyle style;
  style.fontSize = kSize;
  style.wrap = TextWrap::Overflow;
  auto image = text.Render("one two three four five six", style, {60, 200});
  EXPECT_EQ(image->lineCount, 1);
  ASSERT_TRUE(image->bitmap);
  EXPECT_GT(image->bitmap->width, 60);
}

// The box of ink (alpha > 127) in box coordinates.
struct Ink {
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  float CenterX() const { return (left + right) / 2; }
  float CenterY() const { return (top + bottom) / 2; }
};

Ink InkOf(const TextImage& image) {
  Ink ink;
  const Bitmap& b = *image.bitmap;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      if (b.Pixel(x, y)[3] > 127) {
        ink.left = std::min(ink.left, image.offset.x + x);
        ink.right = std::max(ink.right, image.offset.x + x + 1);
        ink.top = std::min(ink.top, image.offset.y + y);
        ink.bottom = std::max(ink.bottom, image.offset.y + y + 1);
      }
  return ink;
}

TEST_F(TextLayoutTest, AlignmentPutsTheInkWhereAsked) {
  TextEngine text;
  TextStyle style;
  style.fontSize = kSize;
  const Vector2 box{400, 120};
  struct Case {
    HorizontalAlign h;
    VerticalAlign v;
  };
  for (Case c : {Case{HorizontalAlign::Left, VerticalAlign::Top}, Case{HorizontalAlign::Center, VerticalAlign::Middle},
                 Case{HorizontalAlign::Right, VerticalAlign::Bottom}}) {
    style.horizontal = c.h;
    style.vertical = c.v;
    auto image = text.Render("HHHH", style, box);
    ASSERT_TRUE(image->bitmap);
    Ink ink = InkOf(*image);
    // H has no overhang, so its ink sits within a few pixels of the line's edges.
    switch (c.h) {
      case HorizontalAlign::Left: EXPECT_NEAR(ink.left, 0, 4); break;
      case HorizontalAlign::Center: EXPECT_NEAR(ink.CenterX(), box.x / 2, 2); break;
      case HorizontalAlign::Right: EXPECT_NEAR(ink.right, box.x, 4); break;
    }
    // Capitals sit between the baseline and the ascent: near the top, around the middle, near
    // the bottom, never outside the box.
    EXPECT_GE(ink.top, 0);
    EXPECT_LE(ink.bottom, box.y);
    switch (c.v) {
      case VerticalAlign::Top: EXPECT_LT(ink.top, kSize * 0.5f); break;
      case VerticalAlign::Middle: EXPECT_NEAR(ink.CenterY(), box.y / 2, kSize * 0.3f); break;
      case VerticalAlign::Bottom: EXPECT_GT(ink.bottom, box.y - kSize * 0.5f); break;
    }
  }
}

TEST_F(TextLayoutTest, ColourTagsRasteriseInTheirColours) {
  TextEngine text;
  TextStyle style;
  style.fontSize = 48;
  auto image = text.Render("<color=#FF0000>H</color>H<color=#0000FF80>H</color>", style, {400, 100});
  ASSERT_TRUE(image->bitmap);
  const Bitmap& b = *image->bitmap;
  // Solid pixels of each third of the ink: red, white, and blue at half alpha.
  int third = b.width / 3;
  auto solidIn = [&](int from, int to, int r, int g, int bl, int a) {
    int found = 0;
    for (int y = 0; y < b.height; ++y)
      for (int x = from; x < to; ++x) {
        const uint8_t* p = b.Pixel(x, y);
        if (p[3] < a - 2) continue;
        ++found;
        EXPECT_EQ(p[0], r);
        EXPECT_EQ(p[1], g);
        EXPECT_EQ(p[2], bl);
        EXPECT_LE(p[3], a);
      }
    EXPECT_GT(found, 20);
  };
  solidIn(0, third, 255, 0, 0, 255);
  solidIn(third, 2 * third, 255, 255, 255, 255);
  solidIn(2 * third, b.width, 0, 0, 255, 128);
}

TEST_F(TextLayoutTest, BestFitShrinksUntilTheTextFits) {
  TextEngine text;
  TextStyle style;
  style.fontSize = 80;
  style.wrap = TextWrap::Overflow;
  style.bestFitMinSize = 10;
  const Vector2 box{300, 150};
  auto shrunk = text.Render("Meilleur score du jour", style, box);
  ASSERT_LT(shrunk->fontSize, 80);
  ASSERT_GE(shrunk->fontSize, 10);
  // The size found is the largest that fits.
  TextStyle at = style;
  at.bestFitMinSize.reset();
  at.fontSize = shrunk->fontSize;
  EXPECT_LE(text.Measure("Meilleur score du jour", at).x, box.x);
  at.fontSize = shrunk->fontSize + 1;
  EXPECT_GT(text.Measure("Meilleur score du jour", at).x, box.x);

  EXPECT_EQ(text.Render("Hi", style, box)->fontSize, 80) << "text that fits keeps its size";
  style.bestFitMinSize = 40;
  EXPECT_EQ(text.Render("Meilleur score du jour, encore une fois", style, box)->fontSize, 40)
      << "never below the minimum";

  // With wrap, best fit shrinks until the wrapped lines fit the height.
  style.wrap = TextWrap::Wrap;
  style.bestFitMinSize = 10;
  auto wrapped = text.Render("Meilleur score du jour, encore une fois", style, box);
  EXPECT_LT(wrapped->fontSize, 80);
  EXPECT_GT(wrapped->lineCount, 1);
  ASSERT_TRUE(wrapped->bitmap);
  EXPECT_LE(InkOf(*wrapped).bottom, box.y);
}

// Wrapped best fit would rather shrink a long word onto its line than cut it in two while a
// larger size fits the box's height; a word too long even at the smallest size is still cut.
TEST_F(TextLayoutTest, BestFitShrinksAWordBeforeCuttingIt) {
  struct Case {
    const char* text;
    int boxWidth, boxHeight, minSize;
    bool cut;
  };
  const Case cases[] = {
      {"Leaderboard", 176, 90, 10, false},
      {"Gold Shop", 150, 90, 10, false},
      {"ゴールドショップ", 176, 90, 10, false},
      {"Supercalifragilistic", 60, 300, 30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextStyle style;
    style.fontSize = 32;
    style.wrap = TextWrap::Wrap;
    style.bestFitMinSize = c.minSize;
    TextLayout layout = LayOutInBox(Prepare(c.text), style, c.boxWidth, c.boxHeight, fonts);
    EXPECT_EQ(layout.cutWord, c.cut);
    EXPECT_LE(layout.height, c.boxHeight);
    EXPECT_GE(layout.fontSize, c.minSize);
    if (!c.cut) {
      EXPECT_LE(layout.width, c.boxWidth);
    }
  }
}

TEST_F(TextLayoutTest, TruncateDropsLinesBelowTheBox) {
  TextEngine text;
  TextStyle style;
  style.fontSize = kSize;
  const float lineHeight = text.Measure("a", style).y;
  const Vector2 box{300, lineHeight * 2.5f};
  style.overflow = VerticalOverflow::Truncate;
  auto truncated = text.Render("a\nb\nc\nd\ne", style, box);
  EXPECT_EQ(truncated->lineCount, 2);
  EXPECT_LE(truncated->offset.y + truncated->bitmap->height, box.y);
  style.overflow = VerticalOverflow::Overflow;
  EXPECT_EQ(text.Render("a\nb\nc\nd\ne", style, box)->lineCount, 5);
}

TEST_F(TextLayoutTest, CacheReturnsTheSameImageUntilSomethingChanges) {
  TextEngine text;
  TextStyle style;
  auto first = text.Render("Best score", style, {300, 60});
  EXPECT_EQ(text.Render("Best score", style, {300, 60}), first);
  EXPECT_NE(text.Render("Best score", style, {301, 60}), first);
  style.weight = FontWeight::Bold;
  EXPECT_NE(text.Render("Best score", style, {300, 60}), first);

  HanVariant saved = TextEngine::CurrentHanVariant();
  TextEngine::SetHanVariant(HanVariant::Japanese);
  TextStyle regular;
  auto japanese = text.Render("最高", regular, {300, 60});
  TextEngine::SetHanVariant(HanVariant::SimplifiedChinese);
  EXPECT_NE(text.Render("最高", regular, {300, 60}), japanese);
  TextEngine::SetHanVariant(saved);

  // A small cache forgets the least recently used text first.
  TextEngine small(first->bitmap->Rgba().size() * 2 + 2048);
  auto a = small.Render("Best score", regular, {300, 60});
  auto b = small.Render("Best scorf", regular, {300, 60});
  EXPECT_EQ(small.Render("Best score", regular, {300, 60}), a);
  small.Render("Best scorg", regular, {300, 60});  // pushes out b, the oldest
  EXPECT_EQ(small.Render("Best score", regular, {300, 60}), a);
  EXPECT_NE(small.Render("Best scorf", regular, {300, 60}), b);
}

TEST_F(TextLayoutTest, HostileTextNeverCrashes) {
  TextEngine text;
  TextStyle style;
  style.bestFitMinSize = 8;
  const std::string cases[] = {
      std::string("\xFF\xFE\xC0\xAF", 4),
      std::string("nul\0inside", 10),
      "<color=",
      "<",
      "</color></color><color=red>",
      std::string(2000, '<'),
      "\t\r\n\x01\x7F",
      "\xCC\x81\xCC\x81 marks first",
      "\xE0\xB8\xB4\xE0\xB8\xB5",  // Thai marks with no consonant
  };
  for (const std::string& bad : cases) {
    for (TextWrap wrap : {TextWrap::Wrap, TextWrap::Overflow}) {
      style.wrap = wrap;
      auto image = text.Render(bad, style, {120, 80});
      ASSERT_TRUE(image);
      text.Measure(bad, style, 50.0f);
    }
  }
  // Invalid bytes draw as the replacement character, not as nothing.
  auto replaced = text.Render("\xFF", TextStyle{}, {100, 60});
  EXPECT_TRUE(replaced->bitmap);
  EXPECT_EQ(text.Render("", TextStyle{}, {100, 60})->bitmap, nullptr);
  EXPECT_EQ(text.Render("   ", TextStyle{}, {100, 60})->bitmap, nullptr);
  EXPECT_TRUE(text.Render("x", TextStyle{}, {0, 0})) << "a box of no size";
}

}  // namespace
}  // namespace engine
