#pragma once
// For tests of how a window's labels come out in each language the game ships: the languages as
// test parameters, listed by name, and the game started in one for a returning player, up to the
// menu.
//
//   class MenuLabelsTest : public ::testing::TestWithParam<engine::Language> {};
//   TEST_P(MenuLabelsTest, ...) { testing::GameHarness game({.language = GetParam()});
//                                 ASSERT_NO_FATAL_FAILURE(testing::StartUpNamed(game)); ... }
//   INSTANTIATE_TEST_SUITE_P(Languages, MenuLabelsTest, testing::EveryLanguage(), testing::LanguageName());
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/system_language.h"
#include "support/harness.h"

namespace plumora::testing {

inline auto EveryLanguage() {
  using engine::Language;
  return ::testing::Values(Language::English, Language::ChineseSimplified, Language::ChineseTraditional,
                           Language::Japanese, Language::Korean, Language::Thai, Language::Vietnamese,
                           Language::Indonesian, Language::Spanish, Language::Portuguese, Language::French,
                           Language::Russian, Language::German);
}

struct LanguageName {
  std::string operator()(const ::testing::TestParamInfo<engine::Language>& info) const {
    return std::string(engine::NameOf(info.param));
  }
};

// A player with a name, so no name entry covers the menu; start-up runs to its end.
void StartUpNamed(GameHarness& game);

}  // namespace plumora::testing
