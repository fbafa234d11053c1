// The game-over window's restart button in every language, drawn by the real text engine: the
// label keeps clear of the restart icon on its left and of the button's rounded right end, where a
// long word ("Recommencer") ran up against both.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/gui/text.h"
#include "game/panel_lose.h"
#include "support/drawn_ink.h"
#include "support/drawn_in_every_language.h"
#include "support/harness.h"
#include "support/temp_dir.h"
#include "ui/ui.h"

namespace plumora {
namespace {

using engine::Language;

// In canvas units (1080 across the screen).
constexpr float kGapToTheIcon = 8;
constexpr float kClearOfTheRoundedEnd = 40;

class LoseRestartLabelTest : public ::testing::TestWithParam<Language> {};

TEST_P(LoseRestartLabelTest, TheLabelKeepsClearOfTheIconAndTheButtonsEnd) {
  testing::GameHarness game({.language = GetParam()});
  ASSERT_NO_FATAL_FAILURE(testing::StartUpNamed(game));
  ASSERT_TRUE(UIManager::Instance().ShowWindow<Panel_Lose>());
  game.RunSeconds(0.6f);
  // Labels are laid out when drawn.
  testing::TempDir dir;
  ASSERT_TRUE(game.Screenshot((dir.path / "lose.png").string()));
  engine::SceneNode* button = game.Find("Panel_Lose")->FindDescendant("btn_restart");
  ASSERT_TRUE(button);
  SCOPED_TRACE(button->FindDescendant("txt_restart")->GetComponent<engine::Text>()->text());
  std::optional<testing::LabelRoom> room =
      testing::RoomOfLabel(*button, "txt_restart", game.Engine().Setup().options.windowWidth);
  ASSERT_TRUE(room);
  EXPECT_GE(room->fromIcon, kGapToTheIcon);
  EXPECT_GE(room->toEnd, kClearOfTheRoundedEnd);
}

INSTANTIATE_TEST_SUITE_P(Languages, LoseRestartLabelTest, testing::EveryLanguage(), testing::LanguageName());

}  // namespace
}  // namespace plumora
