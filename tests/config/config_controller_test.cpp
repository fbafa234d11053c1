/*
 * Feeds the five configuration files to ConfigController from memory and checks the values it ends
 * up with, the error it stops on and what it still holds after a stop. The fixture starts from the
 * shipped files as editable JSON; a case changes them and calls the fixture's Load(), which
 * installs them as the asset source, runs the controller's task to its end and returns its error.
 * The controller is one shared instance, so a case looks at it only after its own Load().
 */
#include "config/config_controller.h"

#include <gtest/gtest.h>

#include "config_test_support.h"
#include "engine/assets/asset_source.h"
#include "engine/scene/scene.h"

namespace plumora {
namespace {

using testing_config::RunToEnd;
using testing_config::ShippedText;

constexpr const char* kAssets[] = {"Config/WatermelonSizeConfig", "Config/RankTextConfig",
                                   "Config/WatermelonAltasConfig", "Config/GameSettingConfig", "Config/GameBaseConfig"};

// Holds the files of one load. A file is served from files_ unless its JSON is null, which leaves
// it out; text that is not valid JSON goes into rawFiles_ instead, with the files_ entry set to
// null so the path is added once.
class ConfigControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Start from the shipped files, so each case changes only what it is about.
    for (const char* path : kAssets) files_[path] = nlohmann::json::parse(ShippedText(path));
  }
  // Puts back the null source, the one ShippedText reads the packaged files through, so the next
  // test does not read this one's files.
  void TearDown() override { engine::Resources::SetSource(nullptr); }

  // Loads from the files as they are now; the error it stopped with, if any.
  std::optional<std::string> Load() {
    auto source = std::make_shared<engine::MemorySource>();
    for (const auto& [path, json] : files_)
      if (!json.is_null()) source->Add(path + ".json", json.dump());
    for (const auto& [path, text] : rawFiles_) source->Add(path + ".json", text);
    engine::Resources::SetSource(source);
    // The outer optional is empty if the task did not return within RunToEnd's frames, the inner
    // one if it returned without an error.
    std::optional<std::optional<std::string>> done = RunToEnd(ConfigController::Instance().Load());
    EXPECT_TRUE(done) << "Load() never finished";
    // A task that never ended must not come out as std::nullopt, which the cases read as a load
    // without errors.
    return done ? *done : std::optional<std::string>("never finished");
  }

  engine::Scene scene;
  std::map<std::string, nlohmann::json> files_;
  std::map<std::string, std::string> rawFiles_;
};

TEST_F(ConfigControllerTest, ShippedAssetsLoadWithTheirAuthoredValues) {
  EXPECT_EQ(Load(), std::nullopt);
  ConfigController& config = ConfigController::Instance();

  const WatermelonSizeConfig* sizes = config.GetWatermelonSizeConfig();
  ASSERT_TRUE(sizes);
  ASSERT_EQ(sizes->watermelonSizeDic.size(), sizes->watermelonSizeDatas.size());
  // Every fruit level has a size, each larger than the one before, from a small cherry to a
  // watermelon of about two thirds of the 1000-unit box.
  float previous = 0;
  for (int level = 1; level <= 11; ++level) {
    ASSERT_TRUE(sizes->watermelonSizeDic.contains(level)) << "level " << level;
    float size = sizes->watermelonSizeDic.at(level).size;
    EXPECT_GT(size, previous) << "level " << level;
    previous = size;
  }
  EXPECT_NEAR(sizes->watermelonSizeDic.at(1).size, 90, 10);
  EXPECT_NEAR(sizes->watermelonSizeDic.at(11).size, 650, 30);

  EXPECT_FLOAT_EQ(config.GetGameSettingConfig()->gravityScale, 0.98f);
  EXPECT_EQ(config.GetGameBaseConfig()->gold_TodayADGold_RemainingTime, 5);
  EXPECT_EQ(config.GetGameBaseConfig()->gold_ADGetGold_Today, 2);

  const WatermelonAltasConfig* sets = config.GetWatermelonAltasConfig();
  ASSERT_TRUE(sets);
  EXPECT_EQ(sets->watermelonAltasDic.size(), sets->watermelonAltas.size());
  // The skin-set window offers the fruit sets and stores the chosen id as the interface set, which
  // the player record then checks against the interface sets: every offered id must be one.
  for (const WatermelonAltasData& set : sets->watermelonAltas)
    EXPECT_TRUE(sets->uiSkinAltasDic.contains(set.id)) << "skin set " << set.id;

  const RankTextConfig* ranks = config.GetRankTextConfig();
  ASSERT_TRUE(ranks);
  ASSERT_GE(ranks->rankTextDetials.size(), 4u);  // gold, silver, bronze and everyone else
  EXPECT_EQ(ranks->rankTextDetials[0].sprite.sprite, "medal_gold");
  EXPECT_EQ(ranks->rankTextDetials[0].text_MedalColor, engine::Color::FromRgba8(0x8A, 0x5A, 0x00));
}

// Ids have to be unique within each list, not across the two. The first load has one id in both
// lists and passes; the second has it twice in one list and stops.
TEST_F(ConfigControllerTest, AnIdMayBeInBothSkinSetListsButNotTwiceInOne) {
  nlohmann::json& sets = files_["Config/WatermelonAltasConfig"];
  // Spelled out: one json in braces is a copy with some compilers, an array with others.
  sets["watermelonAltas"] = nlohmann::json::array({sets["uiSkinAltas"][0]});
  EXPECT_EQ(Load(), std::nullopt);
  const WatermelonAltasConfig* loaded = ConfigController::Instance().GetWatermelonAltasConfig();
  ASSERT_TRUE(loaded);
  int id = sets["uiSkinAltas"][0]["id"];
  EXPECT_TRUE(loaded->watermelonAltasDic.contains(id));
  EXPECT_TRUE(loaded->uiSkinAltasDic.contains(id));

  sets["uiSkinAltas"].push_back(sets["uiSkinAltas"][0]);
  size_t last = sets["uiSkinAltas"].size() - 1;
  EXPECT_EQ(Load(), "Config/WatermelonAltasConfig, member \"uiSkinAltas[" + std::to_string(last) + "].id\": id " +
                        std::to_string(id) + " is given twice");
}

// One way to spoil a file and the full error expected for it. The path must be one of kAssets,
// since files_[path] would otherwise add a new null entry; the name also ends the test's name, so
// it has to be unique and made of letters, digits or underscores.
struct BadAsset {
  const char* name;
  const char* path;
  std::function<void(nlohmann::json&)> spoil;
  const char* error;
  friend void PrintTo(const BadAsset& c, std::ostream* out) { *out << c.name; }
};

class ConfigControllerBadAsset : public ConfigControllerTest, public testing::WithParamInterface<BadAsset> {};

TEST_P(ConfigControllerBadAsset, StopsTheLoadNamingFileAndMember) {
  const BadAsset& bad = GetParam();
  bad.spoil(files_[bad.path]);
  EXPECT_EQ(Load(), bad.error);
}

// Indices count from 0 and point at the row where the fault shows. In RepeatedLevel the fourth
// row, index 3, is given level 2; the row that already had level 2 came earlier, so the error
// names index 3. Missing sets the JSON to null, which Load() leaves out of the source.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigControllerBadAsset,
    testing::Values(
        BadAsset{"RepeatedLevel", "Config/WatermelonSizeConfig",
                 [](nlohmann::json& j) { j["watermelonSizeDatas"][3]["level"] = 2; },
                 "Config/WatermelonSizeConfig, member \"watermelonSizeDatas[3].level\": level 2 is given twice"},
        BadAsset{"SizeAsText", "Config/WatermelonSizeConfig",
                 [](nlohmann::json& j) { j["watermelonSizeDatas"][0]["size"] = "90"; },
                 "Config/WatermelonSizeConfig, member \"watermelonSizeDatas[0].size\": must be a number, is a text"},
        BadAsset{"ZeroSize", "Config/WatermelonSizeConfig",
                 [](nlohmann::json& j) { j["watermelonSizeDatas"][5]["size"] = 0; },
                 "Config/WatermelonSizeConfig, member \"watermelonSizeDatas[5].size\": must be above 0, is 0"},
        BadAsset{"CoverWithoutAtlas", "Config/WatermelonSizeConfig",
                 [](nlohmann::json& j) { j["watermelonSizeDatas"][1]["cover"].erase("atlas"); },
                 "Config/WatermelonSizeConfig, member \"watermelonSizeDatas[1].cover.atlas\": is missing"},
        BadAsset{"Colour", "Config/RankTextConfig",
                 [](nlohmann::json& j) { j["rankTextDetials"][2]["text_PlayerNameColor"] = "gold"; },
                 "Config/RankTextConfig, member \"rankTextDetials[2].text_PlayerNameColor\": must be a colour "
                 "\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a], is \"gold\""},
        BadAsset{"MisspeltMember", "Config/GameBaseConfig",
                 [](nlohmann::json& j) {
                   // Renames the member by copying it and erasing the old name. The error names
                   // the member that was expected, not the misspelt one that was found.
                   j["gold_ADGetGold_today"] = j["gold_ADGetGold_Today"];
                   j.erase("gold_ADGetGold_Today");
                 },
                 "Config/GameBaseConfig, member \"gold_ADGetGold_Today\": is missing"},
        BadAsset{"FractionalCount", "Config/GameBaseConfig",
                 [](nlohmann::json& j) { j["gold_TodayADGold_RemainingTime"] = 2.5; },
                 "Config/GameBaseConfig, member \"gold_TodayADGold_RemainingTime\": must be a whole number from "
                 "-2147483648 to 2147483647, is 2.5"},
        BadAsset{"NotAnObject", "Config/GameSettingConfig", [](nlohmann::json& j) { j = nlohmann::json::array(); },
                 "Config/GameSettingConfig: must be an object, is an array"},
        BadAsset{"Missing", "Config/GameSettingConfig", [](nlohmann::json& j) { j = nullptr; },
                 "Config/GameSettingConfig: the file is missing"}),
    [](const testing::TestParamInfo<BadAsset>& info) { return info.param.name; });

TEST_F(ConfigControllerTest, ABrokenFileStopsTheLoadAndKeepsWhatCameBefore) {
  files_["Config/WatermelonAltasConfig"] = nullptr;
  rawFiles_["Config/WatermelonAltasConfig"] = "{\n  \"watermelonAltas\": [,]\n}";
  std::optional<std::string> error = Load();
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->starts_with("Config/WatermelonAltasConfig: not valid JSON: parse error at line 2, column 23"))
      << *error;
  ConfigController& config = ConfigController::Instance();
  EXPECT_EQ(config.LoadError(), error);
  // Loaded in order: the two before it are there, it and the two after it are not.
  EXPECT_TRUE(config.GetWatermelonSizeConfig());
  EXPECT_TRUE(config.GetRankTextConfig());
  // Since the instance is shared, null here also means that no config from an earlier load is
  // still handed out.
  EXPECT_FALSE(config.GetWatermelonAltasConfig());
  EXPECT_FALSE(config.GetGameSettingConfig());
  EXPECT_FALSE(config.GetGameBaseConfig());
}

}  // namespace
}  // namespace plumora
