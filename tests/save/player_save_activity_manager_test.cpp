// Daily check-in progress and the seen new-skin markers of the shop.
#include "save/player_save_activity_manager.h"

#include "config/tavol_config_controller.h"
#include "core/red_point_notify.h"
#include "save/player_save_helper.h"
#include "save_fixture.h"

namespace plumora {
namespace {

using namespace std::chrono;
using engine::PlayerPrefs;

// The tests follow the one JSON record under "playerSave_ActivityData" that holds the check-in
// cycle, its count, today's flag and the list of seen skins. A day turn reaches the manager
// through PlayerSaveHelper::RefreshAndSentAction() after At() has moved the clock, and seen skins
// lower the counts that RedPointNotify gives. To find out whether a setter saves, a test deletes
// the key first and looks whether it has come back.
class ActivityManagerTest : public SaveTest {
 protected:
  PlayerSave_ActivityManager& manager() { return PlayerSave_ActivityManager::Instance(); }
};

TEST_F(ActivityManagerTest, ANewCheckInCycleStartsCountingAgain) {
  manager().dailyCheckInNum(4);
  // A fresh record is in cycle 0, so this is no change and the count of 4 stays. Moving to cycle 2
  // sets it to 0.
  manager().dailyCheckInID(0);  // the same cycle
  EXPECT_EQ(manager().dailyCheckInNum(), 4);
  manager().dailyCheckInID(2);
  EXPECT_EQ(manager().dailyCheckInNum(), 0);
  Restart();
  EXPECT_EQ(manager().dailyCheckInID(), 2);
  EXPECT_EQ(manager().dailyCheckInNum(), 0);

  PlayerPrefs::DeleteKey("playerSave_ActivityData");
  manager().dailyCheckInID(2);
  EXPECT_FALSE(PlayerPrefs::HasKey("playerSave_ActivityData")) << "setting the same cycle saves nothing";
}

TEST_F(ActivityManagerTest, ANewGameDayMakesTodaysRewardAvailable) {
  At(Utc(2026y / 3 / 10, 14h));
  // A fresh record counts the first refresh as a new day. It has to happen before the flag is set,
  // or the refresh at 14:59:59 would be that first one and clear the flag.
  PlayerSaveHelper::Instance().RefreshAndSentAction();
  manager().dailyCheckIn_IsGetToday(true);
  At(Utc(2026y / 3 / 10, 14h, 59min, 59s));
  PlayerSaveHelper::Instance().RefreshAndSentAction();
  EXPECT_TRUE(manager().dailyCheckIn_IsGetToday());
  At(Utc(2026y / 3 / 10, 15h));
  PlayerSaveHelper::Instance().RefreshAndSentAction();
  EXPECT_FALSE(manager().dailyCheckIn_IsGetToday());
  Restart();
  EXPECT_FALSE(PlayerSave_ActivityManager::Instance().dailyCheckIn_IsGetToday());
}

TEST_F(ActivityManagerTest, SeenMarkersAreRecordedForBackgroundAndOtherSkinsOnly) {
  PlayerPrefs::SetString("playerSave_ActivityData", R"({"redPoint_WatermelonSkins":[31,31,40]})");
  Restart();
  // The set folds the doubled 31 into one, while the stored list keeps both entries, as the
  // comparison with Data() below shows.
  EXPECT_EQ(manager().GetRedpoints(), (std::set<int>{31, 40}));

  manager().SetRedpoint(SkinType_Shop::BG, 32);
  manager().SetRedpoint(SkinType_Shop::Other, 50);
  manager().SetRedpoint(SkinType_Shop::Watermelon, 5);  // fruit skins carry no marker
  EXPECT_EQ(manager().Data().redPoint_WatermelonSkins, (std::vector<int>{31, 31, 40, 32, 50}));
  EXPECT_EQ(manager().GetRedpoints(), (std::set<int>{31, 32, 40, 50}));

  PlayerPrefs::DeleteKey("playerSave_ActivityData");
  manager().SetRedpoint(SkinType_Shop::BG, 32);
  EXPECT_FALSE(PlayerPrefs::HasKey("playerSave_ActivityData")) << "a skin already seen saves nothing";
  // Unlike a skin already seen, a fruit skin does save the record. The key is back with its full
  // text, yet 6 is not in the list.
  manager().SetRedpoint(SkinType_Shop::Watermelon, 6);
  EXPECT_EQ(PlayerPrefs::GetString("playerSave_ActivityData"),
            R"({"dailyCheckInID":0,"dailyCheckInNum":0,"dailyCheckIn_IsGetToday":false,"redPoint_WatermelonSkins":[31,31,40,32,50]})");
}

TEST_F(ActivityManagerTest, ShopCountsTheMarkedSkinsNotSeenYet) {
  // The shipped skin table: which skins carry a new-skin marker is the designers' choice.
  const Tavol_WatermelonSkinConfig* table = TavolConfigController::Instance().GetTavol_WatermelonSkinConfig();
  ASSERT_TRUE(table) << TavolConfigController::Instance().LoadError().value_or("");
  std::vector<int> bg, other, fruit;  // ids: the table goes with the scene at a restart
  for (const SkinData& skin : table->DataList()) {
    if (!skin.IsReadPoint) continue;
    (skin.SkinTypeShop == SkinType_Shop::BG ? bg : skin.SkinTypeShop == SkinType_Shop::Other ? other : fruit).push_back(skin.SkinID);
  }
  // The checks below index bg[0] and fruit[0] and need at least one marked skin of each kind to
  // mean anything.
  ASSERT_FALSE(bg.empty());
  ASSERT_FALSE(other.empty());
  ASSERT_FALSE(fruit.empty());
  auto counts = [] {
    return std::pair(RedPointNotify::GetCount(ERedPointItem::Shop_Skin_BG), RedPointNotify::GetCount(ERedPointItem::Shop_Skin_Other));
  };
  const int bgCount = static_cast<int>(bg.size()), otherCount = static_cast<int>(other.size());

  manager();  // initialising counts
  EXPECT_EQ(counts(), std::pair(bgCount, otherCount));
  std::vector<ERedPointItem> told;
  const auto sub = RedPointNotify::OnRedPointChange.Subscribe([&](ERedPointItem item) { told.push_back(item); });
  manager().SetRedpoint(SkinType_Shop::BG, bg[0]);
  EXPECT_EQ(counts(), std::pair(bgCount - 1, otherCount));
  // Only the fact of a notification is checked, not how many came or for which item.
  EXPECT_FALSE(told.empty());
  // This id does carry a marker in the table, so only its shop type keeps it out of both counts.
  manager().SetRedpoint(SkinType_Shop::Watermelon, fruit[0]);  // fruit skins never count
  EXPECT_EQ(counts(), std::pair(bgCount - 1, otherCount));
  RedPointNotify::OnRedPointChange.Unsubscribe(sub);

  // The seen markers are kept: the next start counts the same.
  Restart();
  manager();
  EXPECT_EQ(counts(), std::pair(bgCount - 1, otherCount));
  // bg[0] is marked a second time here. The count must still end at 0, so a repeat may not be
  // subtracted twice.
  for (int id : bg) manager().SetRedpoint(SkinType_Shop::BG, id);
  for (int id : other) manager().SetRedpoint(SkinType_Shop::Other, id);
  EXPECT_EQ(counts(), std::pair(0, 0));
}

}  // namespace
}  // namespace plumora
