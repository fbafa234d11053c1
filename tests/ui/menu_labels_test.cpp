// The labels under the menu's feature icons in every language, drawn by the real text engine: a
// label too long for its line goes onto two lines or shrinks, but never below a size a player
// reads at a glance, never with a word cut in two, and never up to the screen's edge (Indonesian
// "Mode Level" began right at it) or against its neighbour.
#include <gtest/gtest.h>

#include <cmath>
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

// In canvas units (1080 across the screen).
constexpr int kSmallestLabel = 24;
constexpr float kClearOfTheScreensEdge = 16;
constexpr float kGapBetweenNeighbours = 8;

class MenuLabelsTest : public ::testing::TestWithParam<Language> {};

TEST_P(MenuLabelsTest, EveryFeatureLabelKeepsAReadableSizeAndWholeWords) {
  testing::GameHarness game({.language = GetParam()});
  ASSERT_NO_FATAL_FAILURE(testing::StartUpNamed(game));
  // Labels are laid out when drawn.
  testing::TempDir dir;
  ASSERT_TRUE(game.Screenshot((dir.path / "menu.png").string()));
  const float pixelsPerUnit = static_cast<float>(game.Engine().Setup().options.windowWidth) / 1080.0f;
  std::optional<testing::ScreenSpan> left;  // the ink of the label to the left
  for (const char* button : {"btn_lvl", "btn_rank", "btn_Daily", "btn_Goldshop", "btn_setting",
                             "btn_WatermelonAltasSetting"}) {
    engine::SceneNode* icon = game.Find(button);
    ASSERT_TRUE(icon) << button;
    engine::SceneNode* label = icon->FindDescendant("txt_label");
    ASSERT_TRUE(label) << button;
    auto* text = label->GetComponent<engine::Text>();
    const engine::TextImage* drawn = text->Drawn();
    ASSERT_TRUE(drawn) << button;
    SCOPED_TRACE(text->text());
    EXPECT_GE(drawn->fontSize, std::lround(kSmallestLabel * pixelsPerUnit)) << button;
    EXPECT_LE(drawn->lineCount, 2) << button;
    EXPECT_FALSE(drawn->cutWord) << button;
    std::optional<testing::ScreenSpan> ink = testing::InkOf(*text);
    ASSERT_TRUE(ink) << button;
    EXPECT_GE(ink->left / pixelsPerUnit, kClearOfTheScreensEdge) << button;
    EXPECT_GE(1080 - ink->right / pixelsPerUnit, kClearOfTheScreensEdge) << button;
    if (left) {
      EXPECT_GE((ink->left - left->right) / pixelsPerUnit, kGapBetweenNeighbours) << button;
    }
    left = ink;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuLabelsTest, testing::EveryLanguage(), testing::LanguageName());

}  // namespace
}  // namespace plumora
