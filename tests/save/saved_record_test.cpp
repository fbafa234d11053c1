// The record protocol shared by every manager: load on first use, defaults for nothing, the
// unreadable text kept aside, and the JSON helper around it.
#include "save/saved_record.h"

#include <fstream>

#include "engine/app/log.h"
#include "save/player_save_level_manager.h"
#include "save/player_save_setting_manager.h"
#include "save_fixture.h"

namespace plumora {
namespace {

using namespace std::chrono;
using engine::PlayerPrefs;

class SavedRecordTest : public SaveTest {};

TEST_F(SavedRecordTest, NothingStoredGivesDefaultsAndWritesNothing) {
  for (const char* stored : {"", "null"}) {
    // A case with an empty text writes nothing, so that pass covers a key that is missing
    // altogether.
    if (*stored) PlayerPrefs::SetString("playerSave_LevelData", stored);
    Restart();
    engine::LogCapture log;
    // The load happens here, under the log capture. The reference points into the manager and must
    // not be used after another Restart().
    const PlayerSave_LevelData& d = PlayerSave_LevelManager::Instance().data();
    EXPECT_EQ(d.nowWatermelonLevel, 1) << stored;
    EXPECT_EQ(d.lastGameStartTime, engine::kMinJsonDate) << stored;
    EXPECT_EQ(log.Lines().size(), 0u) << stored;  // silently
    // Reading the defaults must not write them back: the stored value is still what the case put
    // there.
    EXPECT_EQ(PlayerPrefs::GetString("playerSave_LevelData"), stored);
    EXPECT_FALSE(PlayerPrefs::HasKey("playerSave_LevelData.corrupt"));
  }
}

TEST_F(SavedRecordTest, UnreadableTextIsKeptAsideAndDefaultsTakeItsPlace) {
  const char* unreadable[] = {
      "{\"lastScore\":12,",                      // cut off mid-write by an old version
      "[1,2,3]",                                 // not a record
      R"({"lastScore":"twelve"})",               // a member of the wrong kind
      R"({"fruitDatas":[{"fruitLevel":2,"posx":"left"}]})",
      "\xFF\xFE{}",                              // not even text
  };
  for (const char* text : unreadable) {
    // Each case needs a store without backups, since a different text already under ".corrupt"
    // would push this one to ".corrupt.2".
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetString("playerSave_LevelData", text);
    Restart();
    engine::LogCapture log;
    const PlayerSave_LevelData& d = PlayerSave_LevelManager::Instance().data();
    EXPECT_EQ(d.lastScore, 0) << text;
    EXPECT_TRUE(d.fruitDatas.empty()) << text;
    EXPECT_EQ(PlayerPrefs::GetString("playerSave_LevelData.corrupt"), text);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "playerSave_LevelData.corrupt")) << text;
    // Loading copies the text to the backup key and leaves the original in place, so the record is
    // replaced by a save and not by a mere start.
    EXPECT_EQ(PlayerPrefs::GetString("playerSave_LevelData"), text) << "left until the next save";
  }
}

// The backup has to keep the number's own type, int or float, and still be there after a good
// record has overwritten the main key.
TEST_F(SavedRecordTest, ARecordStoredAsANumberIsKeptAsideAndSurvivesTheNextSave) {
  const engine::PrefValue numbers[] = {5, 2.5f};
  for (const engine::PrefValue& number : numbers) {
    PlayerPrefs::DeleteAll();
    // The variant tells which setter to use, and the same test below picks the getter, so an int
    // is read back as an int and a float as a float.
    if (const int* i = std::get_if<int>(&number)) PlayerPrefs::SetInt("playerSave_LevelData", *i);
    else PlayerPrefs::SetFloat("playerSave_LevelData", std::get<float>(number));
    Restart();
    engine::LogCapture log;
    EXPECT_EQ(PlayerSave_LevelManager::Instance().data().lastScore, 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "playerSave_LevelData.corrupt"));
    // Replaces the number under the main key with a readable record. The restart after it proves
    // this by loading score 9 from the store.
    PlayerSave_LevelManager::Instance().SaveChallengeLevelData(9, 1, 2, {FruitData{}}, {}, 0);
    Restart();
    EXPECT_EQ(PlayerSave_LevelManager::Instance().data().lastScore, 9);
    if (const int* i = std::get_if<int>(&number)) EXPECT_EQ(PlayerPrefs::GetInt("playerSave_LevelData.corrupt"), *i);
    else EXPECT_EQ(PlayerPrefs::GetFloat("playerSave_LevelData.corrupt"), std::get<float>(number));
    // The second start found a readable record, so it had nothing to set aside and made no further
    // backup.
    EXPECT_FALSE(PlayerPrefs::HasKey("playerSave_LevelData.corrupt.2"));
  }
}

TEST_F(SavedRecordTest, EachDifferentUnreadableTextGetsItsOwnBackup) {
  // Acts out one start of the game with the given text. The store is not cleared between calls, so
  // backups pile up, and the data() call is there to make the manager load.
  auto startWith = [&](const char* text) {
    PlayerPrefs::SetString("settingInfo", text);
    Restart();
    PlayerSave_SettingManager::Instance().data();
  };
  startWith("{broken");
  startWith("{broken");  // the same text at the next start is not copied twice
  // Valid JSON, but the member is a number where a bool is expected, so it is refused. The first
  // backup key holds "{broken", which differs, and the text therefore goes to ".corrupt.2".
  startWith("{\"isClouldFollowHand\":1}");
  EXPECT_EQ(PlayerPrefs::GetString("settingInfo.corrupt"), "{broken");
  EXPECT_EQ(PlayerPrefs::GetString("settingInfo.corrupt.2"), "{\"isClouldFollowHand\":1}");
  EXPECT_FALSE(PlayerPrefs::HasKey("settingInfo.corrupt.3"));

  // Once the player changes the setting the record is whole again.
  PlayerSave_SettingManager::Instance().isClouldFollowHand(true);
  // The setter stores the record by itself, with no separate Save() call, and overwrites the
  // unreadable text.
  EXPECT_EQ(PlayerPrefs::GetString("settingInfo"), R"({"isClouldFollowHand":true})");
}

TEST_F(SavedRecordTest, OtherVersionsTextsLoadAndTheNextSaveIsInTodaysShape) {
  // An extra member from a newer version, and no lastGameMergeCount from an older one.
  PlayerPrefs::SetString("playerSave_LevelData",
                         R"({"lastScore":40,"boardTheme":"night","nowWatermelonLevel":3,"nextWatermelonLevel":2,)"
                         R"("fruitDatas":[{"fruitLevel":4,"posx":-1.5,"posy":2.25,"spin":0.3}],)"
                         R"("lastGameStartTime":"03/09/2026 21:30:00"})");
  // No Restart() is needed: the fixture's scene is new and has no manager yet, so this first
  // Instance() reads the text stored above.
  PlayerSave_LevelManager& levels = PlayerSave_LevelManager::Instance();
  EXPECT_EQ(levels.data().lastScore, 40);
  EXPECT_EQ(levels.data().lastGameMergeCount, 0);
  EXPECT_EQ(levels.data().lastGameStartTime, Utc(2026y / 3 / 9, 21h, 30min));
  // The save writes the known members alone: boardTheme and the piece's spin are gone, and
  // lastGameMergeCount, absent from the input, appears as 0 at the end.
  levels.Save();
  EXPECT_EQ(PlayerPrefs::GetString("playerSave_LevelData"),
            R"({"lastScore":40,"nowWatermelonLevel":3,"nextWatermelonLevel":2,)"
            R"("fruitDatas":[{"fruitLevel":4,"posx":-1.5,"posy":2.25}],)"
            R"("lastGameStartTime":"03/09/2026 21:30:00","lastGameMergeCount":0})");
}

// Pins the exact stored text, including member order and number form: a whole float keeps its
// decimal (-3 becomes -3.0), 1.1f is written as 1.1, and the date is month first, in UTC. A change
// in any of these changes what players' stores contain.
TEST_F(SavedRecordTest, SavedBoardTextForAKnownState) {
  PlayerSave_LevelManager& levels = PlayerSave_LevelManager::Instance();
  FruitData a, b, c;
  a.SetData(1, {0.5f, -3});
  b.SetData(7, {-2.125f, 1.1f});
  c.SetData(11, {0, 0.1f});
  levels.SaveChallengeLevelData(2480, 3, 5, {a, b, c}, Utc(2026y / 3 / 10, 8h, 5min, 9s), 61);
  EXPECT_EQ(PlayerPrefs::GetString("playerSave_LevelData"),
            R"({"lastScore":2480,"nowWatermelonLevel":3,"nextWatermelonLevel":5,)"
            R"("fruitDatas":[{"fruitLevel":1,"posx":0.5,"posy":-3.0},{"fruitLevel":7,"posx":-2.125,"posy":1.1},)"
            R"({"fruitLevel":11,"posx":0.0,"posy":0.1}],"lastGameStartTime":"03/10/2026 08:05:09","lastGameMergeCount":61})");

  // Cleaning resets the score and the pieces. The restart shows that this reached the store, not
  // just the manager's memory.
  levels.CleanChallengeLevelData();
  Restart();
  const PlayerSave_LevelData& d = PlayerSave_LevelManager::Instance().data();
  EXPECT_EQ(d.lastScore, 0);
  EXPECT_TRUE(d.fruitDatas.empty());
  EXPECT_EQ(d.nowWatermelonLevel, 3);  // the rest of the board record stays
  EXPECT_EQ(d.nextWatermelonLevel, 5);
  EXPECT_EQ(d.lastGameStartTime, Utc(2026y / 3 / 10, 8h, 5min, 9s));
  EXPECT_EQ(d.lastGameMergeCount, 61);
}

// With JsonLibType::None the helper does no work and reports no problem: writing gives no value,
// and reading gives no value and an empty error text, so a caller has to test the value and not
// the error.
TEST(JsonHelperTest, OnlyTheJsonSerializerAnswers) {
  SettingInfo on{true};
  EXPECT_EQ(JsonHelper::ToJson(on), R"({"isClouldFollowHand":true})");
  EXPECT_FALSE(JsonHelper::ToJson(on, JsonLibType::None));
  EXPECT_TRUE(JsonHelper::ToObject<SettingInfo>(R"({"isClouldFollowHand":true})").value->isClouldFollowHand);
  const engine::JsonReadResult<SettingInfo> none = JsonHelper::ToObject<SettingInfo>(R"({"isClouldFollowHand":true})", JsonLibType::None);
  EXPECT_FALSE(none.value);
  EXPECT_EQ(none.error, "");
}

// File trouble comes back as false or as a missing value, so callers check the result instead of
// catching exceptions.
TEST(JsonHelperTest, FilesRoundTripAndFailuresAreValues) {
  const std::filesystem::path dir = testing::TempDir();
  const std::filesystem::path file = dir / "json_helper_setting.json";
  EXPECT_TRUE(JsonHelper::ToJsonFile(SettingInfo{true}, file));
  EXPECT_TRUE(JsonHelper::ToObjectWithPath<SettingInfo>(file).value->isClouldFollowHand);
  std::filesystem::remove(file);

  // An empty path fails in both directions, as does reading a file that is not there.
  EXPECT_FALSE(JsonHelper::ToJsonFile(SettingInfo{}, ""));
  EXPECT_FALSE(JsonHelper::ToObjectWithPath<SettingInfo>("").value);
  EXPECT_FALSE(JsonHelper::ToObjectWithPath<SettingInfo>(dir / "no such file.json").value);
  engine::LogCapture log;
  // The parent folder is missing, so the file cannot be created. The capture opened just above
  // ties the error line, which names the file, to this write.
  EXPECT_FALSE(JsonHelper::ToJsonFile(SettingInfo{}, dir / "no such folder" / "x.json"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "x.json"));
}

}  // namespace
}  // namespace plumora
