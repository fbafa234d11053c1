// The leaderboards' period tabs and board toggles in every language, drawn by the real text engine:
// each stays on one line, and its letters keep clear of the pill's rounded ends, where a label as
// wide as its tab ("Diesen Monat", "За всё время") ran over the border; and the window's title
// stays on the ribbon's face, clear of its folded tails ("Papan Peringkat").
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/gui/text.h"
#include "support/drawn_ink.h"
#include "support/drawn_in_every_language.h"
#include "support/harness.h"
#include "support/temp_dir.h"

namespace plumora {
namespace {

using engine::Language;

// In canvas units (1080 across the screen): about where a pill's rounded end leaves room for a
// letter at the label's middle height.
constexpr float kClearOfTheEnds = 16;
// The ribbon's face begins this far in from each end of the ribbon; the tails lie outside it.
constexpr float kRibbonTails = 80;

class RankTabLabelsTest : public ::testing::TestWithParam<Language> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(testing::StartUpNamed(game));
    ASSERT_TRUE(game.Tap("btn_rank"));
    game.RunSeconds(0.8f);
    // Labels are laid out when drawn.
    testing::TempDir dir;
    ASSERT_TRUE(game.Screenshot((dir.path / "rank.png").string()));
    pixelsPerUnit = static_cast<float>(game.Engine().Setup().options.windowWidth) / 1080.0f;
  }

  testing::GameHarness game{{.language = GetParam()}};
  float pixelsPerUnit = 1;
};

TEST_P(RankTabLabelsTest, EveryPillLabelStaysOnOneLineClearOfThePillsEnds) {
  for (const char* pill : {"btn_Day", "btn_Month", "btn_All", "toggle_Server", "toggle_Personal"}) {
    engine::SceneNode* node = game.Find(pill);
    ASSERT_TRUE(node) << pill;
    engine::SceneNode* label = node->FindDescendant("txt_label");
    ASSERT_TRUE(label) << pill;
    auto* text = label->GetComponent<engine::Text>();
    const engine::TextImage* drawn = text->Drawn();
    ASSERT_TRUE(drawn) << pill;
    SCOPED_TRACE(text->text());
    EXPECT_EQ(drawn->lineCount, 1) << pill << ": a second line runs over the pill's top and bottom";
    testing::ScreenSpan pillSpan = testing::SpanOf(*node);
    std::optional<testing::ScreenSpan> ink = testing::InkOf(*text);
    ASSERT_TRUE(ink) << pill;
    EXPECT_GE(ink->left - pillSpan.left, kClearOfTheEnds * pixelsPerUnit) << pill;
    EXPECT_GE(pillSpan.right - ink->right, kClearOfTheEnds * pixelsPerUnit) << pill;
  }
}

TEST_P(RankTabLabelsTest, TheTitleStaysOnTheRibbonsFace) {
  engine::SceneNode* window = game.Find("Panel_Rank");
  ASSERT_TRUE(window);
  engine::SceneNode* ribbon = window->FindDescendant("img_ribbon");
  engine::SceneNode* title = window->FindDescendant("txt_title");
  ASSERT_TRUE(ribbon && title);
  auto* text = title->GetComponent<engine::Text>();
  SCOPED_TRACE(text->text());
  std::optional<testing::ScreenSpan> ink = testing::InkOf(*text);
  ASSERT_TRUE(ink);
  testing::ScreenSpan ribbonSpan = testing::SpanOf(*ribbon);
  EXPECT_GE(ink->left - ribbonSpan.left, (kRibbonTails + kClearOfTheEnds) * pixelsPerUnit);
  EXPECT_GE(ribbonSpan.right - ink->right, (kRibbonTails + kClearOfTheEnds) * pixelsPerUnit);
}

INSTANTIATE_TEST_SUITE_P(Languages, RankTabLabelsTest, testing::EveryLanguage(), testing::LanguageName());

}  // namespace
}  // namespace plumora
