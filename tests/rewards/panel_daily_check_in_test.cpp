// The daily check-in in the booted game with the scripted ads network: one gift per game day in
// table order, a row of seven around the next one, collected plainly or doubled after a watched
// video, never twice, and the day turning at 15:00 UTC while the game stays open.
#include "rewards/panel_daily_check_in.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/red_point_notify.h"
#include "engine/render/bitmap.h"
#include "rank/panel_edit_name.h"
#include "rewards/panel_get_rewards.h"
#include "rewards/panel_gold_shop.h"
#include "rewards/rewards_fixture.h"
#include "save/player_save_activity_manager.h"
#include "save/player_save_helper.h"
#include "support/temp_dir.h"
#include "ui/popups/localized.h"
#include "ui/popups/panel_notice.h"

namespace plumora {
namespace {

using namespace std::chrono_literals;
using State = DailyCheckinLoaderState;

class PanelDailyCheckInTest : public RewardsGameTest {
 protected:
  PanelDailyCheckInTest() : RewardsGameTest({.scripted = true}, {.todaysGiftCollected = false}) {}

  PlayerSave_ActivityManager& activity() { return PlayerSave_ActivityManager::Instance(); }
  Panel_DailyCheckIn* Window() {
    return UIManager::Instance().GetWindow<Panel_DailyCheckIn>(AutoCreate::No, AutoShow::No);
  }
  // Each shown cell as its table position and state, in container order.
  std::vector<std::pair<int, State>> Row() {
    std::vector<std::pair<int, State>> row;
    for (const auto& cell : Window()->Cells())
      if (cell->Node().ActiveSelf()) row.emplace_back(cell->Index(), cell->State());
    return row;
  }
  static std::vector<std::pair<int, State>> Expected(int first, int collected, int checking) {
    std::vector<std::pair<int, State>> row;
    for (int i = first; i < first + 7; ++i)
      row.emplace_back(i, i == checking ? State::Checking : i < collected ? State::Checked : State::WaitCheck);
    return row;
  }
  engine::SceneNode* Badge() { return game.Find("btn_Daily")->FindDescendant("img_RedPoint"); }
  bool BadgeShown() { return Badge()->ActiveSelf(); }
  void CloseRewards() {
    Press("btn_OK");
    game.RunSeconds(0.5f);
  }
  engine::UtcTime At(std::chrono::seconds sinceMidnight) {
    return engine::UtcTime{std::chrono::sys_days{std::chrono::year{2026} / 12 / 23}} + sinceMidnight;
  }
};

TEST_F(PanelDailyCheckInTest, ANewPlayerFindsItOpenAndCollectsTheFirstGift) {
  StartUp();
  ASSERT_TRUE(Shown<Panel_DailyCheckIn>()) << "the menu opens it by itself";
  EXPECT_EQ(Row(), Expected(0, 0, 0));
  EXPECT_TRUE(BadgeShown());
  EXPECT_EQ(Badge()->FindDescendant("txt_Count")->GetComponent<engine::Text>()->text(), "!");

  const int before = Gold();
  Press("btn_Get");
  EXPECT_EQ(activity().dailyCheckInNum(), 1);
  EXPECT_TRUE(activity().dailyCheckIn_IsGetToday());
  EXPECT_EQ(Gold(), before + 20);
  EXPECT_TRUE(Shown<Panel_GetRewards>());
  EXPECT_EQ(Row(), Expected(0, 1, -1));
  EXPECT_FALSE(BadgeShown());
  CloseRewards();

  // Again, or the next day's cell on the same day: nothing more.
  Press("btn_Get");
  Press("cell_1");
  EXPECT_EQ(game.ReadText("lb_notice"), LocalizedOrKey("The gift is not yet unlocked"));
  EXPECT_EQ(activity().dailyCheckInNum(), 1);
  EXPECT_EQ(Gold(), before + 20);
}

TEST_F(PanelDailyCheckInTest, OnAFirstRunTheNameEntryLiesAboveIt) {
  AppInit* init = game.Scene().FindObjectOfType<AppInit>();
  ASSERT_TRUE(game.RunUntil([&] { return init->Finished(); }, 3));
  game.RunSeconds(0.5f);
  EXPECT_TRUE(Shown<Panel_DailyCheckIn>());
  EXPECT_TRUE(Shown<Panel_EditName>());
  EXPECT_EQ(UIManager::Instance().GetCurrentTopWindow(), UIManager::Instance().FindWindow(UIWindowClass::Of<Panel_EditName>().id));
}

TEST_F(PanelDailyCheckInTest, TheRowFollowsTheProgress) {
  struct Case {
    int num;
    bool takenToday;
    std::vector<std::pair<int, State>> row;
    bool opensByItself;
  };
  const Case cases[] = {
      {0, false, Expected(0, 0, 0), true},
      {7, false, Expected(7, 7, 7), true},
      {9, true, Expected(7, 9, -1), false},
      {7, true, Expected(0, 7, -1), false},  // the seventh day just collected stays on view
      {14, false, Expected(7, 14, -1), false},  // all collected: the last row stays
  };
  activity().dailyCheckInNum(cases[0].num);
  StartUp();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.num);
    activity().dailyCheckInNum(c.num);
    activity().dailyCheckIn_IsGetToday(c.takenToday);
    EXPECT_EQ(Panel_DailyCheckIn::CanCollectToday(), c.opensByItself);
    Window()->Refresh();
    EXPECT_EQ(Row(), c.row);
  }
}

// Once today's gift is in, whichever way it was collected, its day shows ticked and both collect
// buttons are grey and do nothing: no "not unlocked" for a gift the player has just taken.
TEST_F(PanelDailyCheckInTest, TheCollectButtonsGreyOutOnceTodaysGiftIsIn) {
  struct Case {
    int num;
    bool doubled;
  };
  const Case cases[] = {{0, false}, {6, false}, {3, true}};
  StartUp();
  auto button = [&](std::string_view name) { return game.Find(name)->GetComponent<engine::Button>(); };
  auto face = [&](std::string_view name) { return game.Find(name)->GetComponent<engine::Image>()->spritePath(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.num);
    activity().dailyCheckInNum(c.num);
    activity().dailyCheckIn_IsGetToday(false);
    Window()->Refresh();
    ASSERT_TRUE(button("btn_Get")->interactable);
    ASSERT_TRUE(button("btn_GetDouble")->interactable);
    EXPECT_EQ(face("btn_Get"), "Atlas/Popup/btn_green");
    EXPECT_EQ(face("btn_GetDouble"), "Atlas/Popup/btn_orange");
    if (c.doubled) {
      VideoReady();
      Press("btn_GetDouble");
      WatchVideo();
    } else {
      Press("btn_Get");
    }
    CloseRewards();
    ASSERT_EQ(activity().dailyCheckInNum(), c.num + 1);
    const auto& today = Window()->Cells()[static_cast<size_t>(c.num % Panel_DailyCheckIn::kRow)];
    EXPECT_TRUE(today->Node().ActiveSelf());
    EXPECT_EQ(today->Index(), c.num);
    EXPECT_EQ(today->State(), State::Checked);
    for (std::string_view name : {"btn_Get", "btn_GetDouble"}) {
      EXPECT_FALSE(button(name)->interactable) << name;
      EXPECT_EQ(face(name), "Atlas/Popup/btn_gray") << name;
    }
    const int gold = Gold();
    Press("btn_Get");
    Press("btn_GetDouble");
    EXPECT_FALSE(Shown<Panel_Notice>()) << game.ReadText("lb_notice");
    EXPECT_EQ(activity().dailyCheckInNum(), c.num + 1);
    EXPECT_EQ(Gold(), gold);
  }
}

// Opened by itself over the bare menu at start-up, the check-in dims the menu behind it as every
// popup does: the same shade as the gold shop's, and darker than the menu alone.
TEST_F(PanelDailyCheckInTest, OverTheBareMenuItDimsItAsTheGoldShopDoes) {
  StartUp();
  ASSERT_TRUE(Shown<Panel_DailyCheckIn>());
  ASSERT_EQ(UIManager::Instance().GetAllShownWindows().size(), 2u) << "the menu and the check-in alone";
  testing::TempDir dir;
  // A point of the menu beside the popups' boards: the top-left corner, under the best score.
  auto menuPixel = [&]() -> engine::Color {
    std::string path = (dir.path / "shot.png").string();
    EXPECT_TRUE(game.Screenshot(path));
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto shot = engine::DecodePng(bytes);
    if (!shot) return {};
    const uint8_t* px = shot->Pixel(10, shot->height / 8);
    return engine::Color::FromRgba8(px[0], px[1], px[2], px[3]);
  };
  const engine::Color underCheckIn = menuPixel();
  UIManager::Instance().HideWindow<Panel_DailyCheckIn>(Animate::No);
  game.RunFrames(1);
  const engine::Color bare = menuPixel();
  UIManager::Instance().ShowWindow<Panel_GoldShop>();
  game.RunSeconds(0.5f);
  const engine::Color underGoldShop = menuPixel();
  for (float engine::Color::*channel : {&engine::Color::r, &engine::Color::g, &engine::Color::b}) {
    EXPECT_NEAR(underCheckIn.*channel, underGoldShop.*channel, 2 / 255.0f);
    EXPECT_LT(underCheckIn.*channel, bare.*channel * 0.8f);
  }
}

TEST_F(PanelDailyCheckInTest, EverythingCollectedKeepsItClosedOnTheMenu) {
  activity().dailyCheckInNum(14);
  StartUp();
  EXPECT_FALSE(Shown<Panel_DailyCheckIn>());
  EXPECT_FALSE(BadgeShown());
}

TEST_F(PanelDailyCheckInTest, DoubledAfterAWatchedVideoAndNeverTwice) {
  StartUp();
  const int before = Gold();
  // No video yet: the notice, nothing granted, the gift still waits.
  Press("btn_GetDouble");
  EXPECT_EQ(game.ReadText("lb_notice"), LocalizedOrKey("Video not ready"));
  EXPECT_EQ(activity().dailyCheckInNum(), 0);

  // Closed early: nothing.
  VideoReady();
  Press("btn_GetDouble");
  WatchVideo(false);
  EXPECT_EQ(activity().dailyCheckInNum(), 0);
  EXPECT_EQ(Gold(), before);

  // Collected plainly while a video is on screen: the video's end grants nothing more.
  engine::RewardedVideoAds::Instance().ScriptLoad(true);
  Press("btn_GetDouble");
  engine::RewardedVideoAds::Instance().ScriptDisplay(true);
  Window()->Cells()[0]->GetReward(false);
  WatchVideo();
  EXPECT_EQ(activity().dailyCheckInNum(), 1);
  EXPECT_EQ(Gold(), before + 20);
}

TEST_F(PanelDailyCheckInTest, ADoubledTwentyGoldDayGivesForty) {
  StartUp();
  VideoReady();
  const int before = Gold();
  Press("btn_GetDouble");
  WatchVideo();
  EXPECT_EQ(Gold(), before + 40);
  EXPECT_EQ(activity().dailyCheckInNum(), 1);
  EXPECT_TRUE(Shown<Panel_GetRewards>());
}

TEST_F(PanelDailyCheckInTest, TheDayTurnsAtThreeWhileTheGameStaysOpen) {
  game.Clock().Set(At(14h + 59min));
  StartUp();
  Press("btn_Get");
  CloseRewards();
  ASSERT_EQ(Row(), Expected(0, 1, -1));
  game.Clock().Set(At(15h));
  game.RunFrames(2);
  EXPECT_FALSE(activity().dailyCheckIn_IsGetToday());
  EXPECT_EQ(Row(), Expected(0, 1, 1)) << "the open window offers the next gift";
  EXPECT_TRUE(BadgeShown());
  Press("btn_Get");
  EXPECT_EQ(activity().dailyCheckInNum(), 2);
}

// The clock was set back after the next day's start was stored: that start is counted again from
// now instead of days ahead, so the next gift comes at the next 15:00.
class CheckInClockSetBackTest : public PanelDailyCheckInTest {
 protected:
  CheckInClockSetBackTest() {
    PlayerSaveHelper::Instance().Data().refresh_Daily = game.Clock().Now() + std::chrono::days{3};
    PlayerSaveHelper::Instance().Save();
    activity().dailyCheckInNum(3);
    activity().dailyCheckIn_IsGetToday(true);
  }
};

TEST_F(CheckInClockSetBackTest, TheNextGiftComesAtTheNextThreeOClock) {
  StartUp();
  EXPECT_FALSE(Shown<Panel_DailyCheckIn>());
  game.Clock().Advance(3h);
  game.RunFrames(2);
  EXPECT_TRUE(Panel_DailyCheckIn::CanCollectToday());
  EXPECT_TRUE(BadgeShown());
}

}  // namespace
}  // namespace plumora
