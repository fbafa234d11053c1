// Grants through the reward service in the booted game, with the rewards window that shows them:
// owned skins turn into their price, doubling gives a skin once plus its price, and the window
// lists exactly what was given.
#include "rewards/item_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/tavol_config_controller.h"
#include "config/tavol_tables.h"
#include "engine/app/log.h"
#include "rewards/panel_get_rewards.h"
#include "rewards/rewards_fixture.h"
#include "skins/sp_tools.h"

namespace plumora {
namespace {

// The doughnut: a fruit skin of 200 gold that a new player lacks.
constexpr int kDonut = 406;

class ItemManagerTest : public RewardsGameTest {
 protected:
  void SetUp() override { StartUp(); }

  // The lookup result is dereferenced without a check, so pass only ids that the skin table holds.
  const SkinData& Skin(int id) {
    return TavolConfigController::Instance().GetTavol_WatermelonSkinConfig()->Get(id);
  }
  bool Owns(int id) { return PlayerSave_PlayerDataManager::Instance().HaveSkin(Skin(id)); }
  // The items of the rewards window, each as "gold:<n>" or "<skin name>:<n>".
  std::vector<std::string> WindowItems() {
    std::vector<std::string> out;
    // Both No flags keep this lookup from creating or showing the window, so reading the items
    // cannot itself bring up what the test is checking. A window that does not exist yet reads as
    // an empty list.
    auto* window = UIManager::Instance().GetWindow<Panel_GetRewards>(AutoCreate::No, AutoShow::No);
    if (!window) return out;
    for (const auto& item : window->Items()) {
      // An item is recognised by its cover sprite. One that is neither gold nor the doughnut stays
      // "?", so it still takes a place in the list and fails the comparison.
      std::string what = "?";
      if (item->img_Cover->sprite() == SpTools::GetGoldSprite(0)) what = "gold";
      if (item->img_Cover->sprite() == SpTools::GetSkinSprite(Skin(kDonut).Name)) what = Skin(kDonut).Name;
      out.push_back(what + ":" + item->txt_Num->text());
    }
    return out;
  }
  bool ConversionLine() { return game.Find("txt_Skin2Gold")->ActiveSelf(); }
};

TEST_F(ItemManagerTest, GrantsAndShowsWhatWasGiven) {
  // goldGiven is the whole rise in the balance, including the price paid out for a skin that was
  // not handed over.
  struct Case {
    const char* name;
    bool ownedBefore;
    int gold;
    std::vector<int> skins;
    bool isDouble;
    int goldGiven;
    std::vector<std::string> items;
    bool conversion;
  };
  const std::string donut = "Sweets_Donut:1";
  // With the skin's price of 200: owned gives 50 + 200 = 250, doubled gives 2 * 50 + 200 = 300 and
  // the skin once, and the same skin twice gives 0 + 200 and the skin once.
  const Case cases[] = {
      {"a skin the player lacks", false, 50, {kDonut}, false, 50, {"gold:50", donut}, false},
      {"a skin the player owns", true, 50, {kDonut}, false, 250, {"gold:250"}, true},
      {"doubled", false, 50, {kDonut}, true, 300, {"gold:300", donut}, true},
      {"the same skin twice", false, 0, {kDonut, kDonut}, false, 200, {"gold:200", donut}, true},
      {"nothing", false, 0, {}, false, 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.ownedBefore && !Owns(kDonut)) PlayerSave_PlayerDataManager::Instance().AddWatermelonSkinSaveData(Skin(kDonut));
    ASSERT_EQ(Owns(kDonut), c.ownedBefore) << "each case starts on a new player";
    // Read after the skin is set up, so the difference below measures the grant alone.
    const int before = Gold();
    int goldSignals = 0;
    // The callback holds a reference to this iteration's counter, so it has to be unsubscribed
    // before the iteration ends.
    auto signal = PlayerSave_PlayerDataManager::Instance().onGoldValueChange.Subscribe([&] { ++goldSignals; });

    // The third argument asks for the rewards window; the next test passes false and expects none.
    ItemManager::Instance().Get(c.gold, c.skins, true, c.isDouble);
    game.RunSeconds(0.5f);

    EXPECT_EQ(Gold() - before, c.goldGiven);
    EXPECT_EQ(goldSignals, 1) << "one change of the balance, also for 0";
    // A skin asked for is owned afterwards in each case; with no skins in the grant, ownership
    // stays as it was.
    EXPECT_EQ(Owns(kDonut), c.ownedBefore || !c.skins.empty());
    EXPECT_TRUE(Shown<Panel_GetRewards>());
    EXPECT_EQ(WindowItems(), c.items);
    EXPECT_EQ(ConversionLine(), c.conversion);

    PlayerSave_PlayerDataManager::Instance().onGoldValueChange.Unsubscribe(signal);
    // Closes the window so that the next case's check finds one opened by its own grant.
    Press("btn_OK");
    game.RunSeconds(0.5f);
    EXPECT_FALSE(Shown<Panel_GetRewards>());
    // Back to a player without the doughnut for the next case.
    for (WatermelonSkinSave_Group& group : PlayerSave_PlayerDataManager::Instance().GetAllSkinSaveData())
      std::erase_if(group.watermelonSkinDatas, [](const WatermelonSkinSave& s) { return s.SkinID == kDonut; });
  }
}

TEST_F(ItemManagerTest, ASkinTheTableLacksIsSkippedAndTheRestGiven) {
  // Capturing starts before the grant, since the error about the unknown id is logged during it.
  engine::LogCapture log;
  const int before = Gold();
  const RewardsData given = ItemManager::Instance().Get(10, {999, kDonut}, false, false);
  // The result lists what was really given: 999 is left out, while the gold and the doughnut
  // remain.
  EXPECT_EQ(given, (RewardsData{10, {kDonut}, false}));
  EXPECT_EQ(Gold(), before + 10);
  EXPECT_TRUE(Owns(kDonut));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "999"));
  EXPECT_FALSE(Shown<Panel_GetRewards>()) << "no window was asked for";
}

TEST_F(ItemManagerTest, TheWindowWithoutRewardsShowsNothing) {
  engine::LogCapture log;
  // Shown directly instead of through a grant, so the window has no rewards to list.
  UIManager::Instance().ShowWindow<Panel_GetRewards>();
  game.RunSeconds(0.5f);
  // The message says that the rewards panel was shown but there is no data.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "显示了奖励面板但是没有数据！"));
  EXPECT_TRUE(WindowItems().empty());
  Press("btn_Close");
  game.RunSeconds(0.5f);
  EXPECT_FALSE(Shown<Panel_GetRewards>());
}

}  // namespace
}  // namespace plumora
