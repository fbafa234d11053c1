/*
 * Checks that the config tables load from JSON, that a bad record is reported by file, record and
 * member, and that the controller hands the result out. The loader cases keep one parsed document
 * per table in a map, edit those documents first and then load, so an edit made after the load
 * changes nothing. Most of them spoil a single document and compare the whole message. Two more
 * load edited but valid data and follow the list order, the indexes and the references between
 * tables. The controller cases go through the engine's resource source instead, which has to be in
 * place before the controller is asked for.
 */
#include "config/tavol_tables.h"

#include <gtest/gtest.h>

#include "config/tavol_config_controller.h"
#include "config_test_support.h"
#include "engine/assets/asset_source.h"
#include "engine/scene/scene.h"

namespace plumora {
namespace {

using testing_config::ShippedText;

// Each name is a key of files_ and, after kTableFolder, a shipped path. The loader asks for
// documents by the same names, so a table left out here would be reported as a missing file.
constexpr const char* kTableNames[] = {"item_tbitem",
                                       "tavol_watermelonskinconfig",
                                       "tavolwatermelon_skin_level_relationshipconfig",
                                       "tavolskin_uiidfix_config",
                                       "tavoldailycheckinconfig",
                                       "tavolgameactivityconfig"};

class TablesTest : public testing::Test {
 protected:
  // googletest builds a new fixture for each case, so an edit never reaches the next one. A
  // shipped file that is not valid JSON makes parse throw here, before the case's body runs.
  void SetUp() override {
    // Each case starts from the shipped tables and changes only what it is about.
    for (const char* name : kTableNames)
      files_[name] = nlohmann::json::parse(ShippedText(std::string(kTableFolder) + name));
  }

  // Stands in for file reading: the loader asks the callback for a table by name and gets a copy
  // of the document in files_, edits included. On failure the result is null and the text is in
  // error.
  std::unique_ptr<const Tables> Load(std::string& error) {
    return Tables::Load(
        [this](const std::string& name, std::string& reason) -> std::optional<nlohmann::json> {
          auto it = files_.find(name);
          if (it == files_.end()) {
            // The loader puts this reason after the table's path, which is how the MissingFile row
            // gets its message.
            reason = "the file is missing";
            return std::nullopt;
          }
          return it->second;
        },
        error);
  }
  // A load that unexpectedly succeeds is recorded as a failure but does not stop the case; the
  // text is returned either way, for the caller to compare.
  std::string LoadError() {
    std::string error;
    EXPECT_FALSE(Load(error));
    return error;
  }

  // A reference into files_, so changes made through it are what the next Load sees.
  nlohmann::json& Skins() { return files_["tavol_watermelonskinconfig"]; }

  std::map<std::string, nlohmann::json> files_;
};

// One way to break the shipped tables: which document, how it is changed and the complete message
// expected. An empty spoil stands for removing the document altogether.
struct BadTable {
  const char* name;
  const char* file;
  std::function<void(nlohmann::json&)> spoil;
  const char* error;
  // googletest finds this by argument-dependent lookup and prints the row's name in its output;
  // otherwise it would dump the struct's bytes.
  friend void PrintTo(const BadTable& c, std::ostream* out) { *out << c.name; }
};

class TablesBadInput : public TablesTest, public testing::WithParamInterface<BadTable> {};

TEST_P(TablesBadInput, FailsNamingFileRecordAndMember) {
  const BadTable& bad = GetParam();
  // A row built with nullptr has an empty function, which tests as false; calling it would throw
  // std::bad_function_call.
  if (bad.spoil)
    bad.spoil(files_[bad.file]);
  else
    files_.erase(bad.file);
  EXPECT_EQ(LoadError(), bad.error);
}

// Indexes in the messages count from 0. For a repeated key the later record is blamed and the
// earlier one named: record [5] takes the ID of record [2], 103, and the error stands at [5]. Some
// rows depend on the shipped content: erasing record [6] removes fruit level 7, and erasing [13]
// leaves 13 check-in days, not a multiple of 7. The last argument turns a row's name into the
// test's name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TablesBadInput,
    testing::Values(
        BadTable{"ActivityWithTwoRecords", "tavolgameactivityconfig", [](nlohmann::json& j) { j.push_back(j[0]); },
                 "Config/output_json/tavolgameactivityconfig: table mode=one, but size != 1 (it has 2)"},
        BadTable{"ActivityNotAnArray", "tavolgameactivityconfig", [](nlohmann::json& j) { j = j[0]; },
                 "Config/output_json/tavolgameactivityconfig: must be an array of records, is an object"},
        BadTable{"ActivityDateAsNumber", "tavolgameactivityconfig",
                 [](nlohmann::json& j) { j[0]["DailyCheckIn_Basic"]["time_End"] = 20991231; },
                 "Config/output_json/tavolgameactivityconfig, record [0], member \"DailyCheckIn_Basic.time_End\": "
                 "must be a text, is a number"},
        BadTable{"MissingPrice", "tavol_watermelonskinconfig",
                 [](nlohmann::json& j) { j[3]["unlock"].erase("need_Gold"); },
                 "Config/output_json/tavol_watermelonskinconfig, record [3], member \"unlock.need_Gold\": is missing"},
        BadTable{"IdAsText", "tavol_watermelonskinconfig", [](nlohmann::json& j) { j[0]["skinID"] = "101"; },
                 "Config/output_json/tavol_watermelonskinconfig, record [0], member \"skinID\": must be a number, "
                 "is a text"},
        BadTable{"FlagAsNumber", "tavol_watermelonskinconfig", [](nlohmann::json& j) { j[2]["isFree"] = 1; },
                 "Config/output_json/tavol_watermelonskinconfig, record [2], member \"isFree\": must be a boolean, "
                 "is a number"},
        BadTable{"UnknownSlot", "tavol_watermelonskinconfig", [](nlohmann::json& j) { j[1]["skinType"] = 13; },
                 "Config/output_json/tavol_watermelonskinconfig, record [1], member \"skinType\": 13 is not a "
                 "value of SkinType (0 to 12)"},
        BadTable{"RecordNotAnObject", "tavol_watermelonskinconfig", [](nlohmann::json& j) { j[4] = 104; },
                 "Config/output_json/tavol_watermelonskinconfig, record [4]: must be an object, is a number"},
        BadTable{"RepeatedSkinId", "tavol_watermelonskinconfig",
                 [](nlohmann::json& j) { j[5]["skinID"] = j[2]["skinID"]; },
                 "Config/output_json/tavol_watermelonskinconfig, record [5], member \"skinID\": 103 is already used "
                 "by record [2]"},
        BadTable{"RepeatedLevel", "tavolwatermelon_skin_level_relationshipconfig",
                 [](nlohmann::json& j) { j[6]["level"] = 3; },
                 "Config/output_json/tavolwatermelon_skin_level_relationshipconfig, record [6], member \"level\": 3 "
                 "is already used by record [2]"},
        BadTable{"RepeatedSlot", "tavolwatermelon_skin_level_relationshipconfig",
                 [](nlohmann::json& j) { j[8]["skinType"] = 0; },
                 "Config/output_json/tavolwatermelon_skin_level_relationshipconfig, record [8], member \"skinType\": "
                 "0 is already used by record [0]"},
        BadTable{"LevelWithoutSlot", "tavolwatermelon_skin_level_relationshipconfig",
                 [](nlohmann::json& j) { j.erase(6); },
                 "Config/output_json/tavolwatermelon_skin_level_relationshipconfig: fruit level 7 has no record"},
        BadTable{"MigrationToAMissingSkin", "tavolskin_uiidfix_config",
                 [](nlohmann::json& j) { j[1]["skinIDs"][2] = 999; },
                 "Config/output_json/tavolskin_uiidfix_config, record [1], member \"skinIDs[2]\": skin 999 is not in "
                 "Config/output_json/tavol_watermelonskinconfig"},
        BadTable{"RewardSkinAsText", "tavoldailycheckinconfig",
                 [](nlohmann::json& j) { j[3]["reward_Skins"][0] = "401"; },
                 "Config/output_json/tavoldailycheckinconfig, record [3], member \"reward_Skins[0]\": must be a "
                 "number, is a text"},
        BadTable{"CheckInRowNotFull", "tavoldailycheckinconfig", [](nlohmann::json& j) { j.erase(13); },
                 "Config/output_json/tavoldailycheckinconfig: 13 records; the daily check-in needs whole rows of 7 "
                 "(and at least one)"},
        BadTable{"CheckInEmpty", "tavoldailycheckinconfig", [](nlohmann::json& j) { j = nlohmann::json::array(); },
                 "Config/output_json/tavoldailycheckinconfig: 0 records; the daily check-in needs whole rows of 7 "
                 "(and at least one)"},
        BadTable{"ExchangeCountMissing", "item_tbitem",
                 [](nlohmann::json& j) { j[2]["exchange_list"][1].erase("num"); },
                 "Config/output_json/item_tbitem, record [2], member \"exchange_list[1].num\": is missing"},
        BadTable{"ExpiryAsText", "item_tbitem", [](nlohmann::json& j) { j[0]["expire_time"] = "never"; },
                 "Config/output_json/item_tbitem, record [0], member \"expire_time\": must be a number, is a text"},
        BadTable{
            "QualityOutOfRange", "item_tbitem", [](nlohmann::json& j) { j[1]["quality"] = 0; },
            "Config/output_json/item_tbitem, record [1], member \"quality\": 0 is not a value of EQuality (1 to 4)"},
        BadTable{"MissingFile", "tavoldailycheckinconfig", nullptr,
                 "Config/output_json/tavoldailycheckinconfig: the file is missing"}),
    [](const testing::TestParamInfo<BadTable>& info) { return info.param.name; });

TEST_F(TablesTest, PerSlotListsKeepFileOrderWhateverComesFirst) {
  // A background listed first of all: it leads the background list, and fruit slots are unaffected.
  nlohmann::json& skins = Skins();
  nlohmann::json starry;
  for (size_t i = 0; i < skins.size(); ++i)
    if (skins[i]["skinID"] == 203) {
      // Copied before the erase, which destroys the element. The loop then stops, because the
      // records behind it have moved down by one.
      starry = skins[i];
      skins.erase(i);
      break;
    }
  skins.insert(skins.begin(), starry);

  std::string error;
  auto tables = Load(error);
  ASSERT_TRUE(tables) << error;
  // The index holds pointers into the tables' own list, so it is usable only while tables is
  // alive.
  const auto& bySlot = tables->Tavol_WatermelonSkinConfig.DataMap_SkinType();
  std::vector<int> backgrounds;
  for (const SkinData* skin : bySlot.at(SkinType::BG)) backgrounds.push_back(skin->SkinID);
  // 203 comes first because its record does, and 201 and 202 keep their order behind it. An index
  // sorted by ID would give 201, 202, 203.
  EXPECT_EQ(backgrounds, (std::vector<int>{203, 201, 202}));
  EXPECT_EQ(bySlot.at(SkinType::Watermelon_1).front()->SkinID, 101);
  // The same objects everywhere: the index points into the list.
  EXPECT_EQ(bySlot.at(SkinType::BG).front(), &tables->Tavol_WatermelonSkinConfig.Get(203));
  EXPECT_EQ(tables->Tavol_WatermelonSkinConfig.DataList().front().SkinID, 203);

  // The shop index groups the same records by page, so the moved background must be counted there
  // once: three in all.
  const auto& byShop = tables->Tavol_WatermelonSkinConfig.DataMap_SkinType_Shop();
  EXPECT_EQ(byShop.at(SkinType_Shop::BG).size(), 3u);
  EXPECT_EQ(byShop.at(SkinType_Shop::Other).front()->SkinID, 301);
}

// Separates what may be absent from what may not. An expiry may be null or left out, and an
// unknown upgrade item or reward skin loads as a null pointer, whereas an unknown skin in
// tavolskin_uiidfix_config fails the whole load.
TEST_F(TablesTest, OptionalExpiryEmptyRewardsAndDanglingReferences) {
  nlohmann::json& items = files_["item_tbitem"];
  // Null and a missing member are two different JSON inputs that must both read as no expiry.
  // Records [0] to [2] are the items with IDs 1 to 3, as the lookups below use them.
  items[0]["expire_time"] = nullptr;
  items[1].erase("expire_time");
  items[2]["expire_time"] = 604800;
  items[2]["upgrade_to_item_id"] = 77;  // no such item
  nlohmann::json& days = files_["tavoldailycheckinconfig"];
  days[0]["reward_Skins"] = nlohmann::json::array();
  days[1]["reward_Skins"] = {401, 999, 302};

  std::string error;
  auto tables = Load(error);
  ASSERT_TRUE(tables) << error;
  const TbItem& itemTable = tables->TbItem;
  EXPECT_EQ(itemTable.Get(1).ExpireTime, std::nullopt);
  EXPECT_EQ(itemTable.Get(2).ExpireTime, std::nullopt);
  EXPECT_EQ(itemTable.Get(3).ExpireTime, 604800);
  // A reference that resolves points to the very object in the table, hence the comparison of
  // addresses.
  EXPECT_EQ(itemTable.Get(1).UpgradeToItemId_Ref, &itemTable.Get(2));
  EXPECT_EQ(itemTable.Get(3).UpgradeToItemId_Ref, nullptr);

  const TavolDailyCheckInConfig& checkIn = tables->TavolDailyCheckInConfig;
  EXPECT_TRUE(checkIn.DataList()[0].RewardSkins.empty());
  EXPECT_TRUE(checkIn.DataList()[0].RewardSkins_Ref.empty());
  // A reward skin the skin table lacks is an empty entry, in place.
  const std::vector<const SkinData*>& refs = checkIn.DataList()[1].RewardSkins_Ref;
  // The size stays 3 although 999 is unknown, so entry i of the references still belongs to entry
  // i of the reward IDs. Whoever walks this list has to expect null entries.
  ASSERT_EQ(refs.size(), 3u);
  EXPECT_EQ(refs[0], &tables->Tavol_WatermelonSkinConfig.Get(401));
  EXPECT_EQ(refs[1], nullptr);
  EXPECT_EQ(refs[2], &tables->Tavol_WatermelonSkinConfig.Get(302));

  // Lookups by a key that no record has return null instead of throwing. Fruit levels end at 11,
  // and the background slot belongs to no fruit level.
  EXPECT_EQ(checkIn.GetOrDefault(99), nullptr);
  EXPECT_EQ(tables->TavolWatermelon_Skin_Level_RelationshipConfig.GetByLevel(12), nullptr);
  EXPECT_EQ(tables->TavolWatermelon_Skin_Level_RelationshipConfig.GetBySkinType(SkinType::BG), nullptr);
  EXPECT_EQ(tables->TavolWatermelon_Skin_Level_RelationshipConfig.GetBySkinType(SkinType::Watermelon_4)->Level, 4);
}

class TavolConfigControllerTest : public testing::Test {
 protected:
  // The source is shared by the whole process, so a case that installed its own must not leave it
  // to the next. TearDown runs before the fixture's members are destroyed, while the scene still
  // exists.
  void TearDown() override { engine::Resources::SetSource(nullptr); }
  engine::Scene scene;
};

TEST_F(TavolConfigControllerTest, HandsOutTheShippedTables) {
  engine::Resources::SetSource(nullptr);
  TavolConfigController& controller = TavolConfigController::Instance();
  // These two stop the case when loading failed, since the lines below dereference the tables.
  ASSERT_EQ(controller.LoadError(), std::nullopt);
  ASSERT_TRUE(controller.GetTables());
  // The getters give out the members of the one loaded Tables object, not copies, so the addresses
  // must be equal.
  EXPECT_EQ(controller.GetTavol_WatermelonSkinConfig(), &controller.GetTables()->Tavol_WatermelonSkinConfig);
  EXPECT_EQ(controller.GetTavolDailyCheckInConfig(), &controller.GetTables()->TavolDailyCheckInConfig);
  EXPECT_TRUE(controller.GetTavolWatermelon_Skin_Level_RelationshipConfig());
  EXPECT_TRUE(controller.GetTavolSkin_UIIDFix_Config());
  EXPECT_TRUE(controller.GetTavolGameActivityConfig());
}

TEST_F(TavolConfigControllerTest, ABrokenFileLeavesNoTablesAndSaysWhere) {
  // All tables are added in their shipped form first, so that the one replaced below is the only
  // possible cause of the error. The source's paths carry the .json ending, while table names and
  // messages do not.
  auto source = std::make_shared<engine::MemorySource>();
  for (const char* name : kTableNames) {
    std::string path = std::string(kTableFolder) + name;
    source->Add(path + ".json", ShippedText(path));
  }
  source->Add(std::string(kTableFolder) + "tavolskin_uiidfix_config.json",
              "[\n  {\"skin_UIID\": 1,\n   \"skinIDs\": [101 102]}\n]");
  engine::Resources::SetSource(source);
  TavolConfigController& controller = TavolConfigController::Instance();
  ASSERT_TRUE(controller.LoadError());
  // Only the beginning is compared, because the rest of the message is the JSON library's own
  // wording.
  EXPECT_TRUE(controller.LoadError()->starts_with(
      "Config/output_json/tavolskin_uiidfix_config: not valid JSON: parse error at line 3, column 22"))
      << *controller.LoadError();
  // One unreadable file leaves no tables at all: even the getter for the intact skin table returns
  // null.
  EXPECT_FALSE(controller.GetTables());
  EXPECT_FALSE(controller.GetTavol_WatermelonSkinConfig());
}

}  // namespace
}  // namespace plumora
