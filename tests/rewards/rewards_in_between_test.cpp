// A rewarded video on screen while the game goes to the background and back, the window that
// asked for it is closed for good, or the game day turns (15:00 UTC): the reward comes once when
// the video was watched to its end, whatever became of its window, and never for a video closed
// early. Both placements: the gold shop and the doubled check-in gift.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "rewards/panel_daily_check_in.h"
#include "rewards/panel_get_rewards.h"
#include "rewards/panel_gold_shop.h"
#include "rewards/rewards_fixture.h"
#include "save/player_save_activity_manager.h"
#include "support/case_names.h"

namespace plumora {
namespace {

using namespace std::chrono_literals;

struct VideoMoment {
  std::string name;
  enum Placement { GoldShop, DoubledCheckIn } placement;
  enum Way { BackgroundAndBack, WindowDestroyed, DayTurns, ClosedEarly } way;
};

std::ostream& operator<<(std::ostream& out, const VideoMoment& moment) { return out << moment.name; }

class VideoMomentTest : public RewardsGameTest, public ::testing::WithParamInterface<VideoMoment> {
 protected:
  // The check-in opens by itself on the menu while today's gift waits.
  VideoMomentTest()
      : RewardsGameTest({.scripted = true},
                        {.todaysGiftCollected = GetParam().placement != VideoMoment::DoubledCheckIn}) {}

  PlayerSave_ActivityManager& Activity() { return PlayerSave_ActivityManager::Instance(); }
  int Allowance() { return PlayerSave_PlayerDataManager::Instance().goldnum_TodayADGold_Remaining(); }
};

TEST_P(VideoMomentTest, TheRewardComesOnceForAWatchedVideo) {
  const VideoMoment& moment = GetParam();
  const bool shop = moment.placement == VideoMoment::GoldShop;
  StartUp();
  VideoReady();
  if (HasFatalFailure()) return;
  if (shop) {
    Panel_GoldShop::OpenFromCartButton();
    game.RunSeconds(0.5f);
  }
  ASSERT_TRUE(shop ? Shown<Panel_GoldShop>() : Shown<Panel_DailyCheckIn>());
  const int goldBefore = Gold();
  Press(shop ? "btn_Buy" : "btn_GetDouble");
  engine::RewardedVideoAds& sdk = engine::RewardedVideoAds::Instance();
  sdk.ScriptDisplay(true);
  game.RunSeconds(0.5f);

  switch (moment.way) {
    case VideoMoment::BackgroundAndBack:
      game.Engine().SendApplicationPause(true);
      game.RunSeconds(1);
      game.Engine().SendApplicationPause(false);
      break;
    case VideoMoment::WindowDestroyed:
      if (shop)
        UIManager::Instance().DestroyWindow<Panel_GoldShop>();
      else
        UIManager::Instance().DestroyWindow<Panel_DailyCheckIn>();
      break;
    case VideoMoment::DayTurns:
      game.Clock().Set(engine::UtcTime{std::chrono::sys_days{std::chrono::year{2026} / 12 / 23}} + 15h + 1s);
      break;
    case VideoMoment::ClosedEarly:
      break;
  }
  game.RunSeconds(0.5f);
  const bool watched = moment.way != VideoMoment::ClosedEarly;
  WatchVideo(watched);
  // A second close from the network answers nobody again.
  sdk.ScriptHide();
  game.RunSeconds(0.5f);

  // A day's ad gold, or the first gift (20 gold) doubled.
  const int reward = shop ? 2 : 40;
  EXPECT_EQ(Gold(), goldBefore + (watched ? reward : 0));
  if (shop)
    EXPECT_EQ(Allowance(), watched ? 4 : 5);
  else
    EXPECT_EQ(Activity().dailyCheckInNum(), watched ? 1 : 0);
  EXPECT_EQ(Shown<Panel_GetRewards>(), watched && !shop) << "the gift shows what it gave";
}

INSTANTIATE_TEST_SUITE_P(
    Videos, VideoMomentTest,
    ::testing::Values(
        VideoMoment{"GoldShopTheBackgroundAndBack", VideoMoment::GoldShop, VideoMoment::BackgroundAndBack},
        VideoMoment{"GoldShopItsWindowDestroyed", VideoMoment::GoldShop, VideoMoment::WindowDestroyed},
        VideoMoment{"GoldShopTheDayTurning", VideoMoment::GoldShop, VideoMoment::DayTurns},
        VideoMoment{"GoldShopClosedEarly", VideoMoment::GoldShop, VideoMoment::ClosedEarly},
        VideoMoment{"CheckInTheBackgroundAndBack", VideoMoment::DoubledCheckIn, VideoMoment::BackgroundAndBack},
        VideoMoment{"CheckInItsWindowDestroyed", VideoMoment::DoubledCheckIn, VideoMoment::WindowDestroyed},
        VideoMoment{"CheckInTheDayTurning", VideoMoment::DoubledCheckIn, VideoMoment::DayTurns},
        VideoMoment{"CheckInClosedEarly", VideoMoment::DoubledCheckIn, VideoMoment::ClosedEarly}),
    testing::CaseName());

}  // namespace
}  // namespace plumora
