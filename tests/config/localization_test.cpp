/*
 * Follows a language from the device's LANGUAGE variable to the text on a label.
 * CheckSystemLanguage turns the locale into a language name, InitData fills the strings from the
 * table file, GetString looks a key up in the current language, and a LocalizationText puts the
 * result into its Text and redoes it when the language changes. The manager's strings and language
 * are static and outlast a case, so the keys begin with "test: " and the environment is set before
 * each check of the language.
 */
#include <gtest/gtest.h>

#include "config/excel_data_mgr.h"
#include "config/localization_mgr.h"
#include "config/localization_text.h"
#include "config_test_support.h"
#include "engine/app/log.h"
#include "engine/assets/asset_source.h"
#include "engine/gui/text.h"
#include "engine/scene/scene.h"
#include "export_tables.h"

namespace plumora {
namespace {

using testing_config::LanguageEnvironment;

struct LanguageCase {
  const char* locale;
  const char* language;
  friend void PrintTo(const LanguageCase& c, std::ostream* out) { *out << c.locale; }
};

class SystemLanguageChoice : public testing::TestWithParam<LanguageCase> {};

TEST_P(SystemLanguageChoice, FollowsTheDevice) {
  LanguageEnvironment device(GetParam().locale);
  LocalizationMgr::CheckSystemLanguage(IsFirst::Yes);
  EXPECT_EQ(LocalizationMgr::currentLanguageName, GetParam().language);
}

// For Chinese the region decides: zh_TW gives c_cht, while zh_CN and plain zh give c_chs. Hebrew,
// which has no column, and the bare C locale fall back to c_english.
INSTANTIATE_TEST_SUITE_P(Locales, SystemLanguageChoice,
                         testing::Values(LanguageCase{"id_ID.UTF-8", "c_indonesia"},
                                         LanguageCase{"he_IL.UTF-8", "c_english"}, LanguageCase{"zh_TW.UTF-8", "c_cht"},
                                         LanguageCase{"zh", "c_chs"}, LanguageCase{"zh_CN.UTF-8", "c_chs"},
                                         LanguageCase{"pt_BR", "c_portuguese"}, LanguageCase{"th_TH", "c_thai"},
                                         LanguageCase{"C", "c_english"}));

TEST(LocalizationMgr, TellsListenersOnlyOfALaterChange) {
  int told = 0;
  // The callback holds a reference to the local counter and the event is static, so it has to be
  // unsubscribed before the test returns.
  auto subscription = LocalizationMgr::OnLocalLize.Subscribe([&told] { ++told; });
  {
    LanguageEnvironment device("de_DE");
    LocalizationMgr::CheckSystemLanguage(IsFirst::Yes);  // whatever was before, the first check is silent
    EXPECT_EQ(told, 0);
    LocalizationMgr::CheckSystemLanguage(IsFirst::No);  // the same language again
    EXPECT_EQ(told, 0);
  }
  // The German environment is gone by now but the manager still has German as its language, so
  // this check finds a real change and tells it once.
  LanguageEnvironment device("ko_KR");
  LocalizationMgr::CheckSystemLanguage(IsFirst::No);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(LocalizationMgr::currentLanguageName, "c_korean");
  LocalizationMgr::OnLocalLize.Unsubscribe(subscription);
}

TEST(LocalizationMgr, EmptyCellIsTextAndAMissingKeyIsNothing) {
  LanguageEnvironment device("fr_FR");
  LocalizationMgr::CheckSystemLanguage(IsFirst::Yes);
  LocalizationMgr::AddLanguage("c_french", "test: blank in French", "");
  LocalizationMgr::AddLanguage("c_french", "test: twice", "premier");
  engine::LogCapture log;
  LocalizationMgr::AddLanguage("c_french", "test: twice", "second");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "重复添加了语言key值-->key:test: twice,value:second"));

  // An empty text comes back as a value, an unknown key as std::nullopt; the first text added for
  // a key stays.
  EXPECT_EQ(LocalizationMgr::GetString("test: blank in French"), "");
  EXPECT_EQ(LocalizationMgr::GetString("test: twice"), "premier");
  EXPECT_EQ(LocalizationMgr::GetString("test: never added"), std::nullopt);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "test: never added 当前语言没有配置"));
}

class ExcelDataMgrTest : public testing::Test {
 protected:
  void TearDown() override { engine::Resources::SetSource(nullptr); }
  void Serve(std::vector<uint8_t> file) {
    auto source = std::make_shared<engine::MemorySource>();
    source->Add("Config.bytes", std::move(file));
    engine::Resources::SetSource(source);
  }
};

TEST_F(ExcelDataMgrTest, LoadsTheTablesAndHandsTheStringsOver) {
  Table table;
  languageDefine row;
  row.ID = "test: greeting";
  row.Text(LanguageName::c_english) = "Hello";
  row.Text(LanguageName::c_vietnamese) = "Xin chào";
  table.language.push_back(row);
  table.LevelData.push_back({1, 1001, "5,1", 1, 20});
  Serve(table_export::WriteTableFile(table));

  // Set before InitData, which chooses the language itself: the test makes no call to
  // CheckSystemLanguage.
  LanguageEnvironment device("vi_VN");
  ExcelDataMgr& excel = ExcelDataMgr::Instance();
  EXPECT_EQ(excel.InitData(), std::nullopt);
  EXPECT_EQ(excel.Config().LevelData.size(), 1u);
  EXPECT_EQ(LocalizationMgr::currentLanguageName, "c_vietnamese");
  EXPECT_EQ(LocalizationMgr::GetString("test: greeting"), "Xin chào");
  // Every language gets the key, the empty ones with empty text.
  EXPECT_EQ(LocalizationMgr::m_AllLanguage.at("c_german").at("test: greeting"), "");
}

TEST_F(ExcelDataMgrTest, ADamagedFileLeavesEverythingEmptyAndSaysSo) {
  Table table;
  table.LevelData.push_back({1, 1001, "5,1", 1, 20});
  std::vector<uint8_t> file = table_export::WriteTableFile(table);
  // One bit is flipped in the middle, past the marker, version and build id, whose own checks
  // would give another reason.
  file[file.size() / 2] ^= 0x20;
  Serve(file);
  engine::LogCapture log;
  std::optional<std::string> error = ExcelDataMgr::Instance().InitData();
  EXPECT_EQ(error, "table file \"Config\": the content does not match its digest (the file is damaged)");
  EXPECT_EQ(ExcelDataMgr::Instance().LoadError(), error);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "combine file crack!"));
  // The instance is shared, so empty tables also mean that nothing of an earlier load is left.
  EXPECT_TRUE(ExcelDataMgr::Instance().Config().LevelData.empty());
  EXPECT_TRUE(ExcelDataMgr::Instance().Config().language.empty());

  engine::Resources::SetSource(std::make_shared<engine::MemorySource>());
  EXPECT_EQ(ExcelDataMgr::Instance().InitData(), "table file \"Config\": the file is missing");
}

class LocalizationTextTest : public testing::Test {
 protected:
  void SetUp() override {
    // When the cases share a process the strings stay, so these keys are added again; the first
    // text is kept and the repeat only logs a warning.
    LocalizationMgr::AddLanguage("c_english", "test: Start", "Start");
    LocalizationMgr::AddLanguage("c_japanese", "test: Start", "スタート");
    engine::SceneNode& node = scene.CreateNode("txt_start");
    text = &node.AddComponent<engine::Text>();
    label = &node.AddComponent<LocalizationText>();
  }

  LanguageEnvironment device{"en_US"};
  engine::Scene scene;
  engine::Text* text = nullptr;
  LocalizationText* label = nullptr;
};

TEST_F(LocalizationTextTest, ShowsTheKeysStringAndFollowsTheLanguage) {
  LocalizationMgr::CheckSystemLanguage(IsFirst::Yes);
  // The blanks and the line break at the ends are cut off; the space inside the key stays.
  label->SetKeyString("  test: Start \n");
  EXPECT_EQ(label->keyString(), "test: Start");
  EXPECT_EQ(text->text(), "Start");

  LanguageEnvironment japanese("ja_JP");
  LocalizationMgr::CheckSystemLanguage(IsFirst::No);
  EXPECT_EQ(text->text(), "スタート");

  // A disabled label no longer listens; enabling it again catches up.
  label->SetEnabled(false);
  {
    LanguageEnvironment english("en_GB");
    LocalizationMgr::CheckSystemLanguage(IsFirst::No);
    // The language is English already, but the disabled label missed the change and keeps the old
    // text until it is enabled.
    EXPECT_EQ(text->text(), "スタート");
    label->SetEnabled(true);
    EXPECT_EQ(text->text(), "Start");
  }
}

TEST_F(LocalizationTextTest, AKeyWithoutAStringShowsTheKey) {
  LocalizationMgr::CheckSystemLanguage(IsFirst::Yes);
  label->SetKeyString("test: no such key");
  EXPECT_EQ(text->text(), "test: no such key");
}

}  // namespace
}  // namespace plumora
