// The ads gateway over the desktop stand-in in its scripted mode, where the test plays the ads
// network: every answer comes exactly once, only a video that reached its reward before it closed
// answers true, and failed loads are retried with a growing wait.
#include "services/ads/wm_sdk_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/log.h"
#include "engine/platform/rewarded_video_ads.h"
#include "support/harness.h"

namespace plumora {
namespace {

class WMSDKManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk().Configure({.scripted = true});
    gateway();
  }

  engine::RewardedVideoAds& sdk() { return engine::RewardedVideoAds::Instance(); }
  WMSDKManager& gateway() { return WMSDKManager::Instance(); }

  // Initialised, with a video loaded.
  void Ready() {
    sdk().ScriptInitialised();
    sdk().ScriptLoad(true);
    ASSERT_TRUE(gateway().CanRewardAdReady());
  }
  // Asks for a video, recording every answer.
  bool Show(std::string_view prop = "goldShopAd") {
    return gateway().ShowRewardAd([this](bool watched) { answers.push_back(watched); }, prop);
  }

  testing::GameHarness harness{{.bootGame = false}};
  std::vector<bool> answers;
};

TEST_F(WMSDKManagerTest, AnswersTrueOnlyWhenTheRewardCameBeforeTheClose) {
  struct Case {
    const char* name;
    bool rewardBeforeHide, rewardAfterHide;
    bool answer;
  };
  for (const Case& c : {Case{"watched to the end", true, false, true}, Case{"closed early", false, false, false},
                        Case{"reward reported after the close", false, true, false}}) {
    SCOPED_TRACE(c.name);
    answers.clear();
    if (!sdk().IsInitialised()) sdk().ScriptInitialised();
    sdk().ScriptLoad(true);
    ASSERT_TRUE(Show());
    sdk().ScriptDisplay(true);
    EXPECT_TRUE(answers.empty()) << "nothing is answered while the video plays";
    if (c.rewardBeforeHide) sdk().ScriptReward();
    sdk().ScriptHide();
    if (c.rewardAfterHide) sdk().ScriptReward();
    EXPECT_EQ(answers, std::vector<bool>{c.answer});
    EXPECT_TRUE(sdk().IsLoading()) << "the next video is loaded at once";
  }
}

TEST_F(WMSDKManagerTest, ALateRewardDoesNotCarryOverToTheNextVideo) {
  Ready();
  Show();
  sdk().ScriptDisplay(true);
  sdk().ScriptHide();
  sdk().ScriptReward();  // too late for the first video
  sdk().ScriptLoad(true);
  Show();
  sdk().ScriptDisplay(true);
  sdk().ScriptHide();
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

TEST_F(WMSDKManagerTest, TwoAcceptedShowsAreAnsweredTogetherInCallOrder) {
  Ready();
  std::vector<int> order;
  ASSERT_TRUE(gateway().ShowRewardAd([&](bool w) { order.push_back(w ? 1 : -1); }, "goldShopAd"));
  // The network still calls the video ready until it is up.
  ASSERT_TRUE(gateway().ShowRewardAd([&](bool w) { order.push_back(w ? 2 : -2); }, "dailyCheckIn_DoubleReward"));
  sdk().ScriptDisplay(true);
  sdk().ScriptReward();
  sdk().ScriptHide();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(WMSDKManagerTest, AFailedDisplayAnswersFalseAtOnceAndNeverAgain) {
  Ready();
  ASSERT_TRUE(Show());
  sdk().ScriptDisplay(false);
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_TRUE(sdk().IsLoading());

  // The next video's reward belongs to the next caller only.
  sdk().ScriptLoad(true);
  std::vector<bool> second;
  gateway().ShowRewardAd([&](bool w) { second.push_back(w); }, "goldShopAd");
  sdk().ScriptDisplay(true);
  sdk().ScriptReward();
  sdk().ScriptHide();
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(second, std::vector<bool>{true});
}

TEST_F(WMSDKManagerTest, RequestsThatShowNothing) {
  engine::LogCapture log;
  // Before the network has started: refused, the trigger is counted but no failed click.
  EXPECT_FALSE(Show());
  EXPECT_TRUE(log.ContainsAnywhere("ID: s_video_trigger"));
  EXPECT_FALSE(log.ContainsAnywhere("ID: s_user_clickvideo_fail"));

  // Started, but the video is still loading: refused with the failed click of the placement.
  sdk().ScriptInitialised();
  EXPECT_FALSE(gateway().CanRewardAdReady());
  EXPECT_FALSE(Show("dailyCheckIn_DoubleReward"));
  EXPECT_TRUE(log.ContainsAnywhere("ID: s_user_clickvideo_fail"));
  EXPECT_TRUE(answers.empty()) << "a refused request is never answered";

  // Videos switched off: taken and answered false at once, with or without a callback.
  sdk().ScriptLoad(true);
  gateway()._canVideo = false;
  EXPECT_FALSE(gateway().CanRewardAdReady());
  EXPECT_TRUE(Show());
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_TRUE(gateway().ShowRewardAd(nullptr, "goldShopAd"));
  EXPECT_FALSE(sdk().IsShowing());
}

TEST_F(WMSDKManagerTest, AHiddenVideoWithoutCallersStillLoadsTheNext) {
  Ready();
  EXPECT_TRUE(gateway().ShowRewardAd(nullptr, "goldShopAd"));
  sdk().ScriptDisplay(true);
  sdk().ScriptReward();
  sdk().ScriptHide();
  EXPECT_TRUE(sdk().IsLoading());
  sdk().ScriptLoad(true);
  Show();
  sdk().ScriptDisplay(true);
  sdk().ScriptHide();
  EXPECT_EQ(answers, std::vector<bool>{false}) << "the earlier reward was cleared";
}

TEST_F(WMSDKManagerTest, FailedLoadsWaitLongerEachTimeUpToAMinute) {
  sdk().ScriptInitialised();
  ASSERT_TRUE(sdk().IsLoading());
  for (float wait : {2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 60.0f, 60.0f}) {
    SCOPED_TRACE(wait);
    sdk().ScriptLoad(false);
    harness.RunSeconds(wait - 0.2f);
    EXPECT_FALSE(sdk().IsLoading());
    harness.RunSeconds(0.3f);
    EXPECT_TRUE(sdk().IsLoading());
  }
  // A video that arrives starts the count again.
  sdk().ScriptLoad(true);
  gateway().ShowRewardAd(nullptr, "goldShopAd");
  sdk().ScriptDisplay(true);
  sdk().ScriptHide();
  sdk().ScriptLoad(false);
  harness.RunSeconds(2.1f);
  EXPECT_TRUE(sdk().IsLoading());
}

TEST_F(WMSDKManagerTest, AScreenAskingForAVideoCutsTheRetryWaitShort) {
  sdk().ScriptInitialised();
  sdk().ScriptLoad(false);
  sdk().ScriptLoad(false);  // nothing pending: ignored
  ASSERT_FALSE(sdk().IsLoading());
  EXPECT_FALSE(gateway().CanRewardAdReady());
  EXPECT_TRUE(sdk().IsLoading());
  // The cancelled wait does not start a second load later.
  sdk().ScriptLoad(true);
  harness.RunSeconds(3);
  EXPECT_TRUE(gateway().CanRewardAdReady());
}

}  // namespace
}  // namespace plumora
