// Runs are checked against the real fonts: whether a space or a digit stays in a Thai or CJK run
// depends on what those fonts actually contain.
#include "engine/render/text/script_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/text/text_engine.h"
#include "engine/render/text/utf8.h"
#include "support/case_names.h"

namespace engine {
namespace {

// One stretch of text expected to be drawn with a single script's face; in order, a case's runs
// join up to its whole text.
struct ExpectedRun {
  FontScript script;
  const char* text;
  const char* family = nullptr;  // checked when given
};

struct RunCase {
  const char* name;
  const char* text;
  // The preference set while the case runs. It decides the face for Han characters alone, while
  // kana and Hangul select the JP and KR faces even under SimplifiedChinese.
  HanVariant han;
  std::vector<ExpectedRun> runs;
  friend void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }
};

// Names are compared instead of enum values so that a failure prints "Thai" and not a number.
const char* ScriptName(FontScript s) {
  switch (s) {
    case FontScript::Latin: return "Latin";
    case FontScript::Thai: return "Thai";
    case FontScript::Cjk: return "Cjk";
  }
  return "?";
}

// Neutral characters stay in the current run if its font has them. After Thai the space stays but
// "1,250" moves to Latin, while "スコア: 100 " keeps colon, digits and spaces in the CJK run until
// the "p" of "points". Neutrals at the start have no run to join, so "100 " before Thai is Latin.
const RunCase kRunCases[] = {
    {"latin only", "Score 100!", HanVariant::SimplifiedChinese, {{FontScript::Latin, "Score 100!", "Noto Sans"}}},
    {"thai then digits and english", "คะแนน 1,250 points", HanVariant::SimplifiedChinese,
     {{FontScript::Thai, "คะแนน ", "Noto Sans Thai"}, {FontScript::Latin, "1,250 points", "Noto Sans"}}},
    {"digits before thai", "100 คะแนน", HanVariant::SimplifiedChinese,
     {{FontScript::Latin, "100 "}, {FontScript::Thai, "คะแนน"}}},
    {"digits between thai", "ด่าน12ผ่าน", HanVariant::SimplifiedChinese,
     {{FontScript::Thai, "ด่าน"}, {FontScript::Latin, "12"}, {FontScript::Thai, "ผ่าน"}}},
    {"japanese with latin", "スコア: 100 points", HanVariant::SimplifiedChinese,
     {{FontScript::Cjk, "スコア: 100 ", "Noto Sans CJK JP"}, {FontScript::Latin, "points"}}},
    {"latin then japanese", "Level 3 レベル", HanVariant::SimplifiedChinese,
     {{FontScript::Latin, "Level 3 "}, {FontScript::Cjk, "レベル", "Noto Sans CJK JP"}}},
    {"korean keeps spaces and digits", "최고 점수 100", HanVariant::SimplifiedChinese,
     {{FontScript::Cjk, "최고 점수 100", "Noto Sans CJK KR"}}},
    {"han follows the preference", "最高分", HanVariant::TraditionalChinese,
     {{FontScript::Cjk, "最高分", "Noto Sans CJK TC"}}},
    {"fullwidth punctuation is cjk", "最高分！", HanVariant::SimplifiedChinese,
     {{FontScript::Cjk, "最高分！", "Noto Sans CJK SC"}}},
    {"replacement character leaves cjk", "最高\xEF\xBF\xBD", HanVariant::SimplifiedChinese,
     {{FontScript::Cjk, "最高"}, {FontScript::Latin, "\xEF\xBF\xBD"}}},
    {"cyrillic and vietnamese are latin", "Счёт Điểm", HanVariant::SimplifiedChinese,
     {{FontScript::Latin, "Счёт Điểm"}}},
};

class ScriptRunTest : public testing::TestWithParam<RunCase> {
 protected:
  // Built on first use and shared by all cases, so anything the engine keeps between calls carries
  // over from one case to the next.
  static TextEngine& Text() {
    static TextEngine text;
    return text;
  }
};

TEST_P(ScriptRunTest, SplitsByScriptAndKeepsNeutralsInTheirRun) {
  const RunCase& c = GetParam();
  // The variant is static state shared by all engines, so it is put back as soon as the runs are
  // made. The ASSERT below returns from the test on failure and would skip a later restore.
  HanVariant saved = TextEngine::CurrentHanVariant();
  TextEngine::SetHanVariant(c.han);
  std::vector<TextRun> runs = Text().Runs(c.text, FontWeight::Regular);
  TextEngine::SetHanVariant(saved);
  // The sizes must match before the loop, which indexes both lists with the same i.
  ASSERT_EQ(runs.size(), c.runs.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    EXPECT_STREQ(ScriptName(runs[i].script), ScriptName(c.runs[i].script));
    EXPECT_EQ(EncodeUtf8(runs[i].text), c.runs[i].text);
    if (c.runs[i].family) {
      EXPECT_EQ(runs[i].face.family, c.runs[i].family);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptRunTest, testing::ValuesIn(kRunCases),
                         plumora::testing::CaseName());

// Digits, spaces and punctuation name no script and are passed over: "12 Счёт" is settled by "С"
// and "「ベスト」" by "ベ". The FontScript alone is too coarse, since Latin covers both Latn and Cyrl,
// and Cjk covers Kana, Hang and Hani.
TEST(ShapingScript, FollowsTheFirstLetterThatSays) {
  EXPECT_STREQ(ShapingScript(U"ภาษา", FontScript::Thai), "Thai");
  EXPECT_STREQ(ShapingScript(U"12 Счёт", FontScript::Latin), "Cyrl");
  EXPECT_STREQ(ShapingScript(U"Điểm", FontScript::Latin), "Latn");
  EXPECT_STREQ(ShapingScript(U"「ベスト」", FontScript::Cjk), "Kana");
  EXPECT_STREQ(ShapingScript(U"점수", FontScript::Cjk), "Hang");
  EXPECT_STREQ(ShapingScript(U"最高", FontScript::Cjk), "Hani");
}

}  // namespace
}  // namespace engine
