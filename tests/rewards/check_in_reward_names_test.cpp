// The daily check-in's reward names in every language, drawn by the real text engine: a skin's
// name under its picture stays on one line inside its cell, clear of the cell's sides, where
// Vietnamese "Kẹo dẻo hạt đậu" ran from one side of the cell to the other.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/gui/text.h"
#include "rewards/panel_daily_check_in.h"
#include "save/player_save_activity_manager.h"
#include "support/drawn_ink.h"
#include "support/drawn_in_every_language.h"
#include "support/harness.h"
#include "support/temp_dir.h"
#include "ui/ui.h"

namespace plumora {
namespace {

using engine::Language;

constexpr float kClearOfTheSides = 8;  // canvas units, 1080 across the screen

class CheckInRewardNamesTest : public ::testing::TestWithParam<Language> {};

TEST_P(CheckInRewardNamesTest, EveryNameStaysOnOneLineClearOfItsCellsSides) {
  testing::GameHarness game({.language = GetParam()});
  ASSERT_NO_FATAL_FAILURE(testing::StartUpNamed(game));
  const float unitsPerPixel = 1080.0f / static_cast<float>(game.Engine().Setup().options.windowWidth);
  testing::TempDir dir;
  // The first two rows of seven hold every kind of reward the table has: gold and skins.
  for (int collected : {1, 9}) {
    SCOPED_TRACE("collected " + std::to_string(collected));
    PlayerSave_ActivityManager::Instance().dailyCheckInNum(collected);
    PlayerSave_ActivityManager::Instance().dailyCheckIn_IsGetToday(true);
    UIManager::Instance().DestroyWindow<Panel_DailyCheckIn>();
    Panel_DailyCheckIn* window = UIManager::Instance().ShowWindow<Panel_DailyCheckIn>();
    ASSERT_TRUE(window);
    game.RunSeconds(0.6f);
    // Labels are laid out when drawn.
    ASSERT_TRUE(game.Screenshot((dir.path / "check_in.png").string()));
    for (const auto& cell : window->Cells()) {
      engine::SceneNode* label = cell->Node().FindDescendant("txt_Item");
      if (!cell->Node().ActiveInHierarchy() || !label || !label->ActiveInHierarchy()) continue;
      auto* text = label->GetComponent<engine::Text>();
      SCOPED_TRACE(text->text());
      std::optional<testing::ScreenSpan> ink = testing::InkOf(*text);
      ASSERT_TRUE(ink);
      ASSERT_TRUE(text->Drawn());
      EXPECT_EQ(text->Drawn()->lineCount, 1);
      testing::ScreenSpan sides = testing::SpanOf(cell->Node());
      EXPECT_GE((ink->left - sides.left) * unitsPerPixel, kClearOfTheSides);
      EXPECT_GE((sides.right - ink->right) * unitsPerPixel, kClearOfTheSides);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, CheckInRewardNamesTest, testing::EveryLanguage(), testing::LanguageName());

}  // namespace
}  // namespace plumora
