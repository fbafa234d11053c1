#pragma once
// The whole game booted headless up to its main menu, for the reward screens: a named player (so
// the name entry stays away) and the ads stand-in set up by the test before start-up reaches it,
// scripted by default so the test plays the ads network.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/app_init.h"
#include "engine/platform/rewarded_video_ads.h"
#include "save/global_data_manager.h"
#include "save/player_save_player_data_manager.h"
#include "services/ads/wm_sdk_manager.h"
#include "support/harness.h"
#include "ui/ui.h"

namespace plumora {

class RewardsGameTest : public ::testing::Test {
 protected:
  explicit RewardsGameTest(engine::RewardedVideoSettings ads = {.scripted = true},
                           testing::HarnessOptions options = {})
      : game(options) {
    engine::RewardedVideoAds::Instance().Configure(std::move(ads));
  }

  // Runs start-up to the menu with a named player and lets it settle.
  void StartUp() {
    GlobalDataManager::Instance().UserName("PlumFan");
    AppInit* init = game.Scene().FindObjectOfType<AppInit>();
    ASSERT_TRUE(init);
    ASSERT_TRUE(game.RunUntil([&] { return init->Finished(); }, 3));
    game.RunSeconds(0.5f);
  }
  // With the scripted network: started and holding a video.
  void VideoReady() {
    engine::RewardedVideoAds& sdk = engine::RewardedVideoAds::Instance();
    if (!sdk.IsInitialised()) sdk.ScriptInitialised();
    sdk.ScriptLoad(true);
    ASSERT_TRUE(WMSDKManager::Instance().CanRewardAdReady());
  }
  // Plays the scripted video to its end (or closes it early) and closes it.
  void WatchVideo(bool toTheEnd = true) {
    engine::RewardedVideoAds& sdk = engine::RewardedVideoAds::Instance();
    sdk.ScriptDisplay(true);
    if (toTheEnd) sdk.ScriptReward();
    sdk.ScriptHide();
    game.RunSeconds(0.1f);
  }
  // Clicks within 0.1 s of another click are dropped, so each press waits that long.
  void Press(std::string_view name) {
    ASSERT_TRUE(game.Tap(name)) << name;
    game.RunSeconds(0.2f);
  }
  int Gold() { return PlayerSave_PlayerDataManager::Instance().gold(); }
  template <class W>
  bool Shown() {
    return UIManager::Instance().IsWindowShown<W>();
  }

  testing::GameHarness game;
};

}  // namespace plumora
