/*
 * Checks how locale names become a Language, first from strings passed straight to
 * LanguageFromLocale and then through the environment variables that SystemLanguage reads. The
 * environment fixture saves and clears all four variables before a case and puts them back
 * afterwards, so the machine's own locale cannot affect the result. A locale that is not
 * recognised, or no locale at all, gives Unknown.
 */
#include "engine/platform/system_language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace engine {
namespace {

// Letter case and the choice of - or _ do not matter, and an encoding after the dot or a modifier
// after @ is ignored. For Chinese, the script decides if given, then the region, and plain zh is
// Simplified. In a colon list the first non-empty entry counts, so ":ja:en" is Japanese. The
// language code must match as a whole: "english" is not "en".
TEST(SystemLanguageTest, LocaleTable) {
  struct Case {
    const char* locale;
    Language language;
  };
  const Case cases[] = {
      {"en_US.UTF-8", Language::English},
      {"en", Language::English},
      {"zh_CN.UTF-8", Language::ChineseSimplified},
      {"zh", Language::ChineseSimplified},
      {"zh_SG", Language::ChineseSimplified},
      {"zh-Hans-HK", Language::ChineseSimplified},  // the script says more than the region
      {"zh_TW.UTF-8", Language::ChineseTraditional},
      {"zh_HK", Language::ChineseTraditional},
      {"zh_MO", Language::ChineseTraditional},
      {"zh-Hant", Language::ChineseTraditional},
      {"zh_Hant_TW", Language::ChineseTraditional},
      {"ZH_tw", Language::ChineseTraditional},
      {"ja_JP.eucJP", Language::Japanese},
      {"ko_KR.UTF-8", Language::Korean},
      {"th_TH", Language::Thai},
      {"vi_VN", Language::Vietnamese},
      {"id_ID.UTF-8", Language::Indonesian},
      {"in_ID", Language::Indonesian},
      {"es_MX", Language::Spanish},
      {"pt_BR.UTF-8", Language::Portuguese},
      {"pt_PT", Language::Portuguese},
      {"fr_CA", Language::French},
      {"ru_RU.KOI8-R", Language::Russian},
      {"de_DE@euro", Language::German},
      {"de_AT.UTF-8@euro", Language::German},
      {"fr:en", Language::French},
      {":ja:en", Language::Japanese},
      {"nl_NL", Language::Unknown},
      {"C", Language::Unknown},
      {"C.UTF-8", Language::Unknown},
      {"POSIX", Language::Unknown},
      {"", Language::Unknown},
      {"english", Language::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageFromLocale(c.locale), c.language) << c.locale;
}

class SystemLanguageEnvTest : public testing::Test {
 protected:
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  void SetUp() override {
    for (const char* name : kNames) {
      if (const char* value = std::getenv(name)) saved_[name] = value;
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (const char* name : kNames) {
      auto it = saved_.find(name);
      // A variable that was absent before is removed, not set to an empty string.
      if (it == saved_.end()) {
        unsetenv(name);
      } else {
        setenv(name, it->second.c_str(), 1);
      }
    }
  }
  std::map<std::string, std::string> saved_;
};

TEST_F(SystemLanguageEnvTest, FirstNonEmptyVariableDecides) {
  EXPECT_EQ(SystemLanguage(), Language::Unknown);

  // Variables are added from the weakest to the strongest and the earlier ones stay set, so each
  // new result shows that the added variable overrides those before it.
  setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(SystemLanguage(), Language::German);
  setenv("LC_MESSAGES", "ko_KR.UTF-8", 1);
  EXPECT_EQ(SystemLanguage(), Language::Korean);
  setenv("LC_ALL", "th_TH.UTF-8", 1);
  EXPECT_EQ(SystemLanguage(), Language::Thai);
  setenv("LANGUAGE", "zh_TW:zh_CN:en", 1);
  EXPECT_EQ(SystemLanguage(), Language::ChineseTraditional);

  // Empty ones are skipped, not read as "no language".
  setenv("LANGUAGE", "", 1);
  // LC_MESSAGES still holds Korean and LANG German, so Korean is the first non-empty value left.
  setenv("LC_ALL", "", 1);
  EXPECT_EQ(SystemLanguage(), Language::Korean);
  // A list with nothing but a separator has no entries and is skipped like an empty value.
  setenv("LANGUAGE", ":", 1);
  EXPECT_EQ(SystemLanguage(), Language::Korean);
}

}  // namespace
}  // namespace engine
