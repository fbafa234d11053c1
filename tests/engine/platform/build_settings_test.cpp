/*
 * Checks how settings are put together from three layers: the defaults in the assets folder, then
 * environment variables, then settings.json in the data folder, each beating the one before. Tests
 * write the two files into temporary folders, set variables, load, and look at the values and the
 * log. A bad settings.json costs a log message, while bad defaults make the load fail. The
 * environment belongs to the whole process, so the fixture clears it before each test and restores
 * it afterwards.
 */
#include "engine/platform/build_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "engine/app/log.h"
#include "support/source_tree.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using plumora::testing::TempDir;

// Every variable a setting of the shipped defaults could be overridden by.
constexpr const char* kVariables[] = {"PLUMORA_RANK_URL",   "PLUMORA_RANK_KEY",      "PLUMORA_AD_APP_KEY",
                                      "PLUMORA_AD_UNIT_ID", "PLUMORA_STORE_URL",     "PLUMORA_FEEDBACK_MAIL",
                                      "PLUMORA_DOWNLOAD_URL"};

class BuildSettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      // Copied into a string before unsetenv, which may invalidate the pointer. Variables that
      // were not set get no entry, so TearDown leaves them unset.
      if (const char* value = std::getenv(name)) saved_[name] = value;
      unsetenv(name);
    }
    // An ofstream does not create missing folders, so this comes before the first WriteDefaults.
    fs::create_directories(assets_.path / "Config");
    WriteDefaults(R"({"rankUrl": "http://default/rank", "rankKey": "default-key", "storeUrl": "https://default/store"})");
  }
  void TearDown() override {
    // Clearing first removes what a test set itself, including variables that had no value before
    // it.
    for (const char* name : kVariables) unsetenv(name);
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }

  // Each call replaces the whole file, and the temporary stream closes at the end of the
  // statement, so a following Load reads the full text.
  void WriteDefaults(const std::string& json) { std::ofstream(assets_.path / "Config" / "BuildSettings.json") << json; }
  void WriteSettings(const std::string& json) { std::ofstream(data_.path / "settings.json") << json; }

  std::optional<BuildSettings> Load() {
    std::string error;
    std::optional<BuildSettings> settings = BuildSettings::Load(assets_.path, data_.path, error);
    // ASSERT_TRUE cannot be used in a function that returns a value, so callers assert on the
    // result before they read it.
    EXPECT_TRUE(settings) << error;
    return settings;
  }

  TempDir assets_, data_;
  std::map<std::string, std::string> saved_;
};

TEST_F(BuildSettingsTest, SettingsFileBeatsEnvironmentBeatsDefaults) {
  WriteSettings(R"({"rankUrl": "http://file/rank"})");
  setenv("PLUMORA_RANK_URL", "http://env/rank", 1);
  setenv("PLUMORA_RANK_KEY", "env-key", 1);
  setenv("PLUMORA_STORE_URL", "", 1);  // empty means unset

  auto settings = Load();
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->Get("rankUrl"), "http://file/rank");
  EXPECT_EQ(settings->Get("rankKey"), "env-key");
  EXPECT_EQ(settings->Get("storeUrl"), "https://default/store");
  // An unknown name gives an empty string, not an error.
  EXPECT_EQ(settings->Get("notASetting"), "");
}

TEST_F(BuildSettingsTest, SecretValuesAreNeverLogged) {
  WriteDefaults(R"({"rankUrl": "http://default/rank", "rankKey": "default-key", "adAppKey": "default-app",
                    "clientSecret": "default-secret"})");
  WriteSettings(R"({"rankKey": "file-key-123", "clientSecret": "file-secret-456"})");
  setenv("PLUMORA_AD_APP_KEY", "env-app-key-789", 1);

  LogCapture log;
  auto settings = Load();
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->Get("rankKey"), "file-key-123");
  EXPECT_TRUE(log.ContainsAnywhere("http://default/rank"));  // ordinary values are logged
  // The list includes default values that settings.json overrides, so a secret must stay out of
  // the log even when its layer loses.
  for (const char* secret : {"file-key-123", "file-secret-456", "env-app-key-789", "default-key", "default-secret"}) {
    EXPECT_FALSE(log.ContainsAnywhere(secret)) << secret;
  }

  // Not even when settings.json is broken right next to a secret.
  WriteSettings(R"({"rankUrl": "http://file/rank", "rankKey": "file-key-123" "x"})");
  // A second capture, so that the count covers this load alone.
  LogCapture brokenLog;
  settings = Load();
  ASSERT_TRUE(settings);
  EXPECT_EQ(brokenLog.Count(LogLevel::Error), 1);
  EXPECT_FALSE(brokenLog.ContainsAnywhere("file-key-123"));
}

TEST_F(BuildSettingsTest, BrokenSettingsFileIsSkippedWithAMessage) {
  struct Case {
    const char* json;
    LogLevel level;
  };
  // A file that is not a JSON object is an error; an object with a wrongly typed value or an
  // unknown name is a warning. Names are case-sensitive, so "rankURL" is unknown.
  const Case cases[] = {
      {"{ not json", LogLevel::Error},
      {R"(["rankUrl"])", LogLevel::Error},
      {R"({"rankUrl": 5})", LogLevel::Warning},
      {R"({"rankURL": "http://typo/rank"})", LogLevel::Warning},
  };
  // Differs from the default, which shows that the environment still applies when the file's value
  // is dropped.
  setenv("PLUMORA_RANK_URL", "http://env/rank", 1);
  for (const Case& c : cases) {
    WriteSettings(c.json);
    LogCapture log;
    auto settings = Load();
    ASSERT_TRUE(settings) << c.json;
    EXPECT_EQ(settings->Get("rankUrl"), "http://env/rank") << c.json;
    EXPECT_EQ(log.Count(c.level), 1) << c.json;
    // The complaint has to be the first line logged, ahead of any about the values in use.
    EXPECT_NE(log.Lines().front().text.find("settings.json"), std::string::npos) << c.json;
  }
}

TEST_F(BuildSettingsTest, MissingOrMalformedDefaultsFail) {
  // A number for rankUrl is a mere warning in settings.json, but here it fails the load, as no
  // lower layer could supply the value.
  for (const char* defaults : {"", "{", R"({"rankUrl": 1})", "[]"}) {
    WriteDefaults(defaults);
    std::string error;
    EXPECT_FALSE(BuildSettings::Load(assets_.path, data_.path, error)) << defaults;
    EXPECT_NE(error.find("BuildSettings"), std::string::npos) << defaults << " -> " << error;
  }
  fs::remove(assets_.path / "Config" / "BuildSettings.json");
  std::string error;
  EXPECT_FALSE(BuildSettings::Load(assets_.path, data_.path, error));
  EXPECT_NE(error.find("BuildSettings.json"), std::string::npos) << error;
}

TEST_F(BuildSettingsTest, ShippedDefaultsNameEverySetting) {
  fs::path shippedAssets = plumora::testing::SourceTree() / "assets";
  std::string error;
  // With the variables cleared and no settings.json written, the values can come from the shipped
  // defaults alone.
  auto settings = BuildSettings::Load(shippedAssets, data_.path, error);
  ASSERT_TRUE(settings) << error;
  EXPECT_EQ(settings->Get("rankUrl"), "http://127.0.0.1:8470/rank");
  // Together with rankUrl these match the seven entries of kVariables, so a new setting belongs in
  // both lists. Get returns an empty string for a missing name, so this catches missing and blank
  // entries alike.
  for (const char* name : {"rankKey", "adAppKey", "adUnitId", "storeUrl", "feedbackMail", "downloadUrl"}) {
    EXPECT_NE(settings->Get(name), "") << name;
  }
}

}  // namespace
}  // namespace engine
