// Which skins a player owns and shows per slot: the start-up fix-up for new and migrated players,
// granting, choosing, and buying with gold.
#include <gmock/gmock.h>

#include "engine/store/player_prefs.h"
#include "skin_table_fixture.h"
#include "skins/skin_purchase.h"

namespace plumora {
namespace {

using engine::PlayerPrefs;
using ::testing::ElementsAre;
using ::testing::Pair;

constexpr SkinType kCherry = SkinType::Watermelon_1;
constexpr SkinType kStrawberry = SkinType::Watermelon_2;
constexpr SkinType kPlum = SkinType::Watermelon_3;

TEST_F(SkinTableTest, NewPlayerOwnsAndShowsEveryFreeDefaultAndIsSaved) {
  UseSkins({
      {101, kCherry, true, true},
      {102, kCherry, true, true},  // a later default of a slot that already has one
      {201, SkinType::BG, true, false},
      {202, SkinType::BG, true, true},
      {111, kStrawberry, false, true},  // a default that is not free takes no effect
      {112, kStrawberry, true, false},
  });
  EXPECT_THAT(Owned(kCherry), Pair(ElementsAre(101), 101));
  EXPECT_THAT(Owned(SkinType::BG), Pair(ElementsAre(202), 202));
  EXPECT_EQ(Owned(kStrawberry).second, -1);
  EXPECT_EQ(Owned(kPlum).second, -1);
  ASSERT_TRUE(PlayerPrefs::HasKey(PlayerSave_PlayerDataManager::saveName));

  // Without a group the level shows its slot's first skin, whatever is marked default or free.
  ASSERT_NE(player().GetWatermelonNowSkinSave(2), nullptr);
  EXPECT_EQ(player().GetWatermelonNowSkinSave(2)->SkinID, 111);
  EXPECT_EQ(player().GetWatermelonNowSkinSave(1)->SkinID, 101);
  EXPECT_EQ(player().GetWatermelonNowSkinSave(3), nullptr);  // a slot without skins
  EXPECT_EQ(player().GetWatermelonNowSkinSave(12), nullptr);  // a level no slot draws

  // The stored record brings the same state back, and a second fix-up changes nothing.
  RestartWithSameTables();
  EXPECT_THAT(Owned(kCherry), Pair(ElementsAre(101), 101));
  EXPECT_THAT(Owned(SkinType::BG), Pair(ElementsAre(202), 202));
  EXPECT_EQ(player().GetAllSkinSaveData().size(), 2u);
}

class SkinMigrationTest : public SkinTableTest {
 protected:
  void UseMigrationTable() {
    UseSkins({{101, kCherry, true, true}, {105, kCherry, true, false}, {106, kCherry, true, false},
              {107, kCherry, false, false}, {201, SkinType::BG, true, true}},
             {{{"skin_UIID", 1}, {"skinIDs", {101}}}, {{"skin_UIID", 3}, {"skinIDs", {105, 107, 106}}}});
  }
};

TEST_F(SkinMigrationTest, OldSkinSetGrantsItsFreeSkinsTheLastChosenAndDefaultsOfThatSlotAreSkipped) {
  PlayerPrefs::SetString(PlayerSave_PlayerDataManager::oldSave, R"({"skin_UIID":3,"gameRounds":9})");
  UseMigrationTable();
  EXPECT_THAT(Owned(kCherry), Pair(ElementsAre(105, 106), 106));  // 107 is not free: nothing owned yet
  EXPECT_THAT(Owned(SkinType::BG), Pair(ElementsAre(201), 201));
}

TEST_F(SkinMigrationTest, OldRecordWithoutSkinSetMeansTheFirstSet) {
  PlayerPrefs::SetString(PlayerSave_PlayerDataManager::oldSave, R"({"gameRounds":2})");
  UseMigrationTable();
  EXPECT_THAT(Owned(kCherry), Pair(ElementsAre(101), 101));
}

TEST_F(SkinMigrationTest, PlayerWhoOwnsOneSlotIsNotMigratedButGetsTheOtherDefaults) {
  PlayerPrefs::SetString(PlayerSave_PlayerDataManager::oldSave, R"({"skin_UIID":3})");
  PlayerPrefs::SetString(PlayerSave_PlayerDataManager::saveName,
                         R"({"watermelonSkinDatas":[{"SkinType":11,"watermelonSkinDatas":[{"SkinType":11,"SkinID":201}],)"
                         R"("WatermelonSkinDatas_Choose":null}]})");
  UseMigrationTable();
  EXPECT_THAT(Owned(kCherry), Pair(ElementsAre(101), 101));
  EXPECT_THAT(Owned(SkinType::BG), Pair(ElementsAre(201), 0));  // owned before: no default choice forced
}

TEST_F(SkinMigrationTest, UnreadableOldRecordIsLeftAlone) {
  PlayerPrefs::SetString(PlayerSave_PlayerDataManager::oldSave, "{not json");
  UseMigrationTable();
  EXPECT_THAT(Owned(kCherry), Pair(ElementsAre(101), 101));
}

class SkinChoiceTest : public SkinTableTest {
 protected:
  void SetUp() override {
    UseSkins({{101, kCherry, true, true},
              {401, kCherry, false, false, 100},
              {402, kCherry, false, false, 120},
              {501, kPlum, false, false, 200},
              {502, kPlum, true, false}});
    player().onChooseSkin.Subscribe([this] { ++chooseNotices; });
  }
  int chooseNotices = 0;
};

TEST_F(SkinChoiceTest, ChoosingNeedsOwnershipAndAnnouncesOnlySlotsWithAGroup) {
  player().SetChoose(Skin(401));  // not owned: the choice stays
  EXPECT_THAT(Owned(kCherry), Pair(ElementsAre(101), 101));
  EXPECT_EQ(chooseNotices, 1);

  player().SetChoose(Skin(501));  // no group in that slot: nothing, not even the notice
  EXPECT_EQ(Owned(kPlum).second, -1);
  EXPECT_EQ(chooseNotices, 1);

  player().AddWatermelonSkinSaveData(Skin(401));
  player().AddWatermelonSkinSaveData(Skin(401));  // listed once only
  player().SetChoose(Skin(401));
  EXPECT_THAT(Owned(kCherry), Pair(ElementsAre(101, 401), 401));
  EXPECT_EQ(player().GetWatermelonNowSkinSave(1)->SkinID, 401);
  EXPECT_TRUE(player().HaveSkin(Skin(401)));
  EXPECT_FALSE(player().HaveSkin(Skin(402)));

  player().SetChoose(Skin(502));  // a free skin is granted by being chosen, making the slot's group
  EXPECT_THAT(Owned(kPlum), Pair(ElementsAre(502), 502));
  EXPECT_EQ(player().GetWatermelonSkinSaveGroup(3), player().GetWatermelonSkinSaveData(kPlum));
  EXPECT_EQ(chooseNotices, 3);

  RestartWithSameTables();
  EXPECT_THAT(Owned(kCherry), Pair(ElementsAre(101, 401), 401));
  EXPECT_THAT(Owned(kPlum), Pair(ElementsAre(502), 502));
}

TEST_F(SkinChoiceTest, BuyingWithGold) {
  struct Case {
    const char* what;
    int gold;
    int skin;
    bool ownedBefore;
    SkinPurchaseResult result;
    int goldAfter;
  };
  const Case cases[] = {
      {"exactly enough", 100, 401, false, SkinPurchaseResult::Bought, 0},
      {"more than enough", 150, 401, false, SkinPurchaseResult::Bought, 50},
      {"one short", 119, 402, false, SkinPurchaseResult::NotEnoughGold, 119},
      {"granted meanwhile", 500, 402, true, SkinPurchaseResult::AlreadyOwned, 500},
      {"free", 500, 502, false, SkinPurchaseResult::Free, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerPrefs::DeleteAll();
    RestartWithSameTables();
    if (c.ownedBefore) player().AddWatermelonSkinSaveData(Skin(c.skin));
    player().gold(c.gold);
    EXPECT_EQ(BuySkinWithGold(Skin(c.skin)), c.result);
    EXPECT_EQ(player().gold(), c.goldAfter);
    const bool bought = c.result == SkinPurchaseResult::Bought;
    EXPECT_EQ(player().HaveSkin(Skin(c.skin)), bought || c.ownedBefore);
    if (bought) {
      EXPECT_EQ(player().GetWatermelonNowSkinSave(1)->SkinID, c.skin);
    }
  }
}

}  // namespace
}  // namespace plumora
