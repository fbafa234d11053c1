// The gold shop in the booted game with the scripted ads network: a few videos a game day, a live
// countdown to the 15:00 UTC reset that brings the allowance back while the shop is open, and no
// path that grants for a video that was not watched or beyond the day's allowance.
#include "rewards/panel_gold_shop.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/app/log.h"
#include "engine/gui/input.h"
#include "game/panel_main_game.h"
#include "rewards/rewards_fixture.h"
#include "save/player_save_score_manager.h"
#include "ui/popups/localized.h"
#include "ui/popups/panel_messagebox.h"
#include "ui/popups/panel_notice.h"

namespace plumora {
namespace {

using namespace std::chrono_literals;

TEST(FormatRefreshTimeTest, HoursMinutesSecondsWithoutLeadingZeros) {
  struct Case {
    std::chrono::seconds left;
    const char* text;
  };
  for (const Case& c : {Case{3h + 5min + 9s, "3:5:9"}, Case{59s, "0:0:59"}, Case{23h + 59min + 59s, "23:59:59"},
                        Case{0s, "0:0:0"}, Case{-4s, "0:0:0"}})
    EXPECT_EQ(FormatRefreshTime(c.left), c.text) << c.left.count();
}

class PanelGoldShopTest : public RewardsGameTest {
 protected:
  void SetUp() override {
    StartUp();
    VideoReady();
  }
  void Open() {
    Panel_GoldShop::OpenFromCartButton();
    game.RunSeconds(0.5f);
    ASSERT_TRUE(Shown<Panel_GoldShop>());
  }
  std::string Left() { return game.ReadText("txt_RemainingAttempts"); }
  std::string ResetsIn() { return game.ReadText("txt_RefreshTime"); }
  static std::string LeftText(int n) { return LocalizedOrKey("Remaining times today") + std::to_string(n); }
  static std::string ResetsText(const char* time) { return LocalizedOrKey("Refresh time.") + time; }
  int Allowance() { return PlayerSave_PlayerDataManager::Instance().goldnum_TodayADGold_Remaining(); }
  void Back() {
    engine::Input::KeyDown(engine::KeyCode::Escape);
    game.RunFrames(1);
    engine::Input::KeyUp(engine::KeyCode::Escape);
    game.RunSeconds(0.5f);
  }
  // The time of day of the harness's day (2026-12-23).
  engine::UtcTime At(std::chrono::seconds sinceMidnight) {
    return engine::UtcTime{std::chrono::sys_days{std::chrono::year{2026} / 12 / 23}} + sinceMidnight;
  }
};

TEST_F(PanelGoldShopTest, ANewPlayerSeesFiveVideosAndALiveCountdown) {
  game.Clock().Set(At(14h + 59min));
  Open();
  EXPECT_EQ(Left(), LeftText(5));
  EXPECT_EQ(ResetsIn(), ResetsText("0:1:0"));
  game.Clock().Advance(1s);
  game.RunFrames(1);
  EXPECT_EQ(ResetsIn(), ResetsText("0:0:59"));
}

TEST_F(PanelGoldShopTest, FiveVideosThenTheUsedUpMessageThenTheResetAtThreeWhileOpen) {
  game.Clock().Set(At(14h + 30min));
  Open();
  const int before = Gold();
  for (int video = 1; video <= 5; ++video) {
    SCOPED_TRACE(video);
    Press("btn_Buy");
    ASSERT_TRUE(engine::RewardedVideoAds::Instance().IsShowing());
    WatchVideo();
    EXPECT_EQ(Gold(), before + 2 * video);
    EXPECT_EQ(Left(), LeftText(5 - video));
    engine::RewardedVideoAds::Instance().ScriptLoad(true);
  }
  Press("btn_Buy");
  game.RunSeconds(0.5f);
  EXPECT_TRUE(Shown<Panel_Messagebox>());
  EXPECT_EQ(game.ReadText("txt_Detial"), LocalizedOrKey("Today's attempts have been used up."));
  EXPECT_FALSE(engine::RewardedVideoAds::Instance().IsShowing()) << "no video once the day's are used";
  Press("btn_OK");
  game.RunSeconds(0.5f);

  // The shop stays open across 15:00 UTC; the allowance comes back without a restart.
  game.Clock().Set(At(14h + 59min + 59s));
  game.RunFrames(1);
  EXPECT_EQ(ResetsIn(), ResetsText("0:0:1"));
  game.Clock().Set(At(15h));
  game.RunFrames(2);
  EXPECT_EQ(Left(), LeftText(5));
  EXPECT_EQ(ResetsIn(), ResetsText("24:0:0"));
  Press("btn_Buy");
  WatchVideo();
  EXPECT_EQ(Gold(), before + 12);
}

TEST_F(PanelGoldShopTest, NothingIsGrantedWithoutAWatchedVideo) {
  Open();
  const int before = Gold();
  // Closed early.
  Press("btn_Buy");
  WatchVideo(false);
  EXPECT_EQ(Gold(), before);
  EXPECT_EQ(Allowance(), 5);

  // Still loading the next one: the notice, and the shop can be left while it loads.
  Press("btn_Buy");
  game.RunSeconds(0.2f);
  EXPECT_EQ(game.ReadText("lb_notice"), LocalizedOrKey("Video not ready"));
  EXPECT_FALSE(engine::RewardedVideoAds::Instance().IsShowing());
  game.Engine().SendApplicationPause(true);
  game.Engine().SendApplicationPause(false);
  Press("btn_Close");
  game.RunSeconds(0.5f);
  EXPECT_FALSE(Shown<Panel_GoldShop>());
  engine::RewardedVideoAds::Instance().ScriptLoad(true);
  game.RunSeconds(0.5f);
  EXPECT_EQ(Gold(), before);
  EXPECT_EQ(Allowance(), 5);
}

TEST_F(PanelGoldShopTest, TheBackKeyClosesTheShopWhileANoticeIsUpAndAfterItHasGone) {
  // The notice strip lies above every popup and stays shown once it has been used.
  Open();
  NoticeHelper::ShowAdNotReady();
  game.RunSeconds(0.2f);
  ASSERT_EQ(game.ReadText("lb_notice"), LocalizedOrKey("Video not ready"));
  Back();
  EXPECT_FALSE(Shown<Panel_GoldShop>()) << "closed with the strip still on screen";

  game.RunSeconds(3);
  Open();
  Back();
  EXPECT_FALSE(Shown<Panel_GoldShop>()) << "closed after the strip has hidden";
}

TEST_F(PanelGoldShopTest, TheBackKeyDuringAVideoLeavesTheShopAndTheGrantAlone) {
  Open();
  const int before = Gold();
  Press("btn_Buy");
  engine::RewardedVideoAds::Instance().ScriptDisplay(true);
  Back();
  EXPECT_TRUE(Shown<Panel_GoldShop>());
  WatchVideo();
  EXPECT_EQ(Gold(), before + 2);
  // Once the video is gone the key is the shop's again.
  Back();
  EXPECT_FALSE(Shown<Panel_GoldShop>());
}

TEST_F(PanelGoldShopTest, TwoVideosAnsweredTogetherTakeNoMoreThanTheDayAllows) {
  PlayerSave_PlayerDataManager::Instance().goldnum_TodayADGold_Remaining(1);
  Open();
  const int before = Gold();
  // Two taps before the video is up are two accepted requests, answered by the one video.
  Press("btn_Buy");
  Press("btn_Buy");
  WatchVideo();
  EXPECT_EQ(Gold(), before + 2);
  EXPECT_EQ(Allowance(), 0);
}

TEST_F(PanelGoldShopTest, OpensFromTheMenuAndFromTheGoldLabelOfThePlayField) {
  engine::LogCapture log;
  Press("btn_Goldshop");
  game.RunSeconds(0.3f);
  EXPECT_TRUE(Shown<Panel_GoldShop>());
  EXPECT_TRUE(log.ContainsAnywhere("ID: s_CartButton"));
  Press("btn_Close");
  game.RunSeconds(0.5f);
  ASSERT_FALSE(Shown<Panel_GoldShop>());

  UIManager::Instance().ShowWindow<Panel_MainGame>();
  game.RunSeconds(1);
  Press("btn_GoldShop");
  game.RunSeconds(0.3f);
  EXPECT_TRUE(Shown<Panel_GoldShop>());
  // The label follows the gold the shop brings.
  Press("btn_Buy");
  WatchVideo();
  EXPECT_EQ(game.ReadText("txt_GoldNum"), std::to_string(Gold()));
}

// A player whose clock was set back after the next reset was stored: the shop counts down to the
// next 15:00 from now instead of days ahead.
class ClockSetBackTest : public RewardsGameTest {
 protected:
  ClockSetBackTest() {
    PlayerSave_ScoreManager::Instance().data().nextRefeshRankTime_Daily_Personal_UTC =
        game.Clock().Now() + std::chrono::days{3};
    PlayerSave_PlayerDataManager::Instance().goldnum_TodayADGold_Remaining(0);
  }
};

TEST_F(ClockSetBackTest, TheAllowanceComesBackAtTheNextThreeOClock) {
  StartUp();
  Panel_GoldShop::OpenFromCartButton();
  game.RunSeconds(0.5f);
  EXPECT_EQ(game.ReadText("txt_RefreshTime"), LocalizedOrKey("Refresh time.") + "3:0:0");
  game.Clock().Advance(3h);
  game.RunFrames(2);
  EXPECT_EQ(PlayerSave_PlayerDataManager::Instance().goldnum_TodayADGold_Remaining(), 5);
}

}  // namespace
}  // namespace plumora
