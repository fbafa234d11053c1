// The desktop's rewarded video as a player meets it in the booted game: our own full-screen video
// over everything, a countdown that stands still while the game is in the background, the back key
// kept from the windows beneath, and the answer to the caller only when the player closes it.
#include "engine/platform/rewarded_video_overlay.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/gui/input.h"
#include "rewards/item_manager.h"
#include "rewards/panel_get_rewards.h"
#include "rewards/rewards_fixture.h"

namespace plumora {
namespace {

class RewardedVideoOverlayTest : public RewardsGameTest {
 protected:
  RewardedVideoOverlayTest() : RewardsGameTest({.initSeconds = 0.1f, .loadSeconds = 0.5f, .videoSeconds = 3}) {}
  void SetUp() override {
    StartUp();
    ASSERT_TRUE(game.RunUntil([] { return WMSDKManager::Instance().CanRewardAdReady(); }, 2));
  }

  engine::RewardedVideoOverlay* Overlay() { return game.Scene().FindObjectOfType<engine::RewardedVideoOverlay>(); }
  void Back() {
    engine::Input::KeyDown(engine::KeyCode::Escape);
    game.RunFrames(1);
    engine::Input::KeyUp(engine::KeyCode::Escape);
    game.RunFrames(1);
  }
  bool CloseShown() { return game.Find("btn_Close") && game.Find("RewardedVideoOverlay/btn_Close")->ActiveInHierarchy(); }

  std::vector<bool> answers;
};

TEST_F(RewardedVideoOverlayTest, TheRewardComesAtTheEndOfTheCountdownAndTheAnswerOnClose) {
  // A window beneath, which the back key would close.
  ItemManager::Instance().GetGold(5, true, false);
  game.RunSeconds(0.5f);
  ASSERT_TRUE(Shown<Panel_GetRewards>());

  ASSERT_TRUE(WMSDKManager::Instance().ShowRewardAd([&](bool w) { answers.push_back(w); }, "goldShopAd"));
  game.RunFrames(2);
  ASSERT_TRUE(Overlay());
  EXPECT_EQ(game.ReadText("txt_Countdown"), "3");
  EXPECT_FALSE(CloseShown());

  // The back key during the countdown: nothing happens, above or beneath.
  Back();
  game.RunSeconds(0.5f);
  EXPECT_TRUE(Overlay());
  EXPECT_TRUE(Shown<Panel_GetRewards>());

  // In the background the countdown stands still.
  game.RunSeconds(0.5f);
  game.Engine().SendApplicationPause(true);
  const float left = Overlay()->SecondsLeft();
  game.RunSeconds(5);
  EXPECT_FLOAT_EQ(Overlay()->SecondsLeft(), left);
  EXPECT_FALSE(CloseShown());
  game.Engine().SendApplicationPause(false);

  game.RunSeconds(2.1f);
  EXPECT_TRUE(Overlay()->Finished());
  EXPECT_TRUE(CloseShown());
  EXPECT_TRUE(answers.empty()) << "answered only when the player closes the video";

  // The back key now closes the video, and only the video.
  Back();
  game.RunSeconds(0.5f);
  EXPECT_FALSE(Overlay());
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_TRUE(Shown<Panel_GetRewards>());
  EXPECT_TRUE(game.RunUntil([] { return WMSDKManager::Instance().CanRewardAdReady(); }, 1)) << "the next one loads";
}

TEST_F(RewardedVideoOverlayTest, TheCloseButtonEndsTheVideo) {
  WMSDKManager::Instance().ShowRewardAd([&](bool w) { answers.push_back(w); }, "goldShopAd");
  game.RunSeconds(3.2f);
  Press("RewardedVideoOverlay/btn_Close");
  EXPECT_FALSE(Overlay());
  EXPECT_EQ(answers, std::vector<bool>{true});
}

}  // namespace
}  // namespace plumora
