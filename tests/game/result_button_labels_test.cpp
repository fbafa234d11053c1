// The level result's buttons on both boards in every language, drawn by the real text engine: each
// label keeps clear of its icon on the left and of the button's rounded right end, where long
// words (Portuguese "Tentar de novo", Vietnamese "Trang chủ") ran into the icon.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/gui/text.h"
#include "game/panel_result.h"
#include "support/drawn_ink.h"
#include "support/drawn_in_every_language.h"
#include "support/harness.h"
#include "support/temp_dir.h"
#include "ui/ui.h"

namespace plumora {
namespace {

using engine::Language;

// In canvas units (1080 across the screen). The small buttons' ends are less round at the label's
// height than the big button's.
constexpr float kGapToTheIcon = 8;
constexpr float kClearOfTheBigButtonsEnd = 40;
constexpr float kClearOfASmallButtonsEnd = 24;

struct Button {
  const char* board;
  const char* button;
  const char* label;
  float clearOfTheEnd;
};
constexpr Button kButtons[] = {
    {"tra_win", "btn_next", "txt_next", kClearOfTheBigButtonsEnd},
    {"tra_win", "btn_main", "txt_main", kClearOfASmallButtonsEnd},
    {"tra_win", "btn_wrif", "txt_wrif", kClearOfASmallButtonsEnd},
    {"tra_lose", "btn_restart", "txt_restart", kClearOfTheBigButtonsEnd},
    {"tra_lose", "btn_main", "txt_main", kClearOfASmallButtonsEnd},
    {"tra_lose", "btn_wrif", "txt_wrif", kClearOfASmallButtonsEnd},
};

class ResultButtonLabelsTest : public ::testing::TestWithParam<Language> {};

TEST_P(ResultButtonLabelsTest, EveryLabelKeepsClearOfItsIconAndTheButtonsEnd) {
  testing::GameHarness game({.language = GetParam()});
  ASSERT_NO_FATAL_FAILURE(testing::StartUpNamed(game));
  testing::TempDir dir;
  for (ResultType result : {ResultType::Win, ResultType::Lose}) {
    ASSERT_TRUE(UIManager::Instance().ShowWindow<Panel_Result>(std::make_shared<UIWindowContextData>("win", result)));
    game.RunSeconds(0.6f);
    // Labels are laid out when drawn.
    ASSERT_TRUE(game.Screenshot((dir.path / "result.png").string()));
    for (const Button& b : kButtons) {
      engine::SceneNode* board = game.Find(b.board);
      ASSERT_TRUE(board);
      if (!board->ActiveInHierarchy()) continue;
      SCOPED_TRACE(std::string(b.board) + "/" + b.button);
      engine::SceneNode* button = board->FindDescendant(b.button);
      ASSERT_TRUE(button);
      SCOPED_TRACE(button->FindDescendant(b.label)->GetComponent<engine::Text>()->text());
      std::optional<testing::LabelRoom> room =
          testing::RoomOfLabel(*button, b.label, game.Engine().Setup().options.windowWidth);
      ASSERT_TRUE(room);
      EXPECT_GE(room->fromIcon, kGapToTheIcon);
      EXPECT_GE(room->toEnd, b.clearOfTheEnd);
    }
    UIManager::Instance().DestroyWindow<Panel_Result>();
    game.RunSeconds(0.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ResultButtonLabelsTest, testing::EveryLanguage(), testing::LanguageName());

}  // namespace
}  // namespace plumora
