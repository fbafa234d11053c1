// The two "next" texts of a game, in the shipped language sheet: the play window's label over the
// next fruit and the result window's button to the next level say different things in most
// languages, so each window shows its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/system_language.h"
#include "game/panel_main_game.h"
#include "game/panel_result.h"
#include "game/play_fixture.h"

namespace plumora::testing {
namespace {

using engine::Language;

struct NextCase {
  Language language;
  const char* nextFruit;
  const char* nextLevel;
};

class NextLabelsTest : public ::testing::TestWithParam<NextCase> {};

TEST_P(NextLabelsTest, ThePlayWindowNamesTheNextFruitAndTheResultTheNextLevel) {
  const NextCase& c = GetParam();
  GameHarness harness({.language = c.language});
  StartUpAsReturningPlayer(harness);
  if (HasFatalFailure()) return;
  UIManager& ui = UIManager::Instance();
  Panel_MainGame* game = ui.ShowWindow<Panel_MainGame>();
  ASSERT_TRUE(game);
  harness.RunSeconds(0.5f);
  engine::SceneNode* fruitLabel = game->Node().FindDescendant("txt_next");
  ASSERT_TRUE(fruitLabel);
  EXPECT_EQ(fruitLabel->FindDescendant("txt")->GetComponent<engine::Text>()->text(), c.nextFruit);

  Panel_Result* result = ui.ShowWindow<Panel_Result>(std::make_shared<UIWindowContextData>("win", ResultType::Win));
  ASSERT_TRUE(result);
  harness.RunSeconds(0.5f);
  engine::SceneNode* levelButton = result->Node().FindDescendant("txt_next");
  ASSERT_TRUE(levelButton);
  EXPECT_EQ(levelButton->GetComponent<engine::Text>()->text(), c.nextLevel);
}

INSTANTIATE_TEST_SUITE_P(Languages, NextLabelsTest,
                         ::testing::Values(NextCase{Language::English, "Next", "Next"},
                                           NextCase{Language::ChineseSimplified, "下一个", "下一关"},
                                           NextCase{Language::ChineseTraditional, "下一個", "下一關"},
                                           NextCase{Language::Japanese, "つぎ", "次へ"},
                                           NextCase{Language::Russian, "Следующий", "Далее"},
                                           NextCase{Language::German, "Nächste", "Nächstes Level"}),
                         [](const auto& info) { return std::string(engine::NameOf(info.param.language)); });

}  // namespace
}  // namespace plumora::testing
