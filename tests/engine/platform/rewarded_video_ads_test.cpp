// The desktop ads stand-in on its own, run by real frames: loads fill or fail by the fill rate
// after the load time, shows fail by the display failure rate, and nothing loads before the SDK
// has started.
#include "engine/platform/rewarded_video_ads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace engine {
namespace {

const std::string kUnit = "unit";

class RewardedVideoAdsTest : public ::testing::Test {
 protected:
  // Subscribes before InitializeSdk so that no event can be missed, then runs 0.6 seconds of
  // frames so the SDK has started by the time the caller loads. The handlers append to events,
  // which therefore shows the order in which they fired.
  RewardedVideoAds& Start(RewardedVideoSettings settings) {
    RewardedVideoAds& ads = RewardedVideoAds::Instance();
    ads.Configure(std::move(settings));
    ads.OnAdLoadedEvent.Subscribe([this](const std::string&) { events.push_back("loaded"); });
    ads.OnAdLoadFailedEvent.Subscribe([this](const std::string&, int code) { events.push_back("load failed " + std::to_string(code)); });
    ads.OnAdDisplayFailedEvent.Subscribe([this](const std::string&, int) { events.push_back("display failed"); });
    ads.OnAdDisplayedEvent.Subscribe([this](const std::string&) { events.push_back("displayed"); });
    ads.InitializeSdk();
    harness.RunSeconds(0.6f);
    return ads;
  }

  plumora::testing::GameHarness harness{{.bootGame = false}};
  std::vector<std::string> events;
};

TEST_F(RewardedVideoAdsTest, LoadsFillByTheFillRateAfterTheLoadTime) {
  struct Case {
    float fillRate;
    std::string event;
  };
  // A rate of 1 always fills and 0 never does, so neither case depends on chance.
  for (const Case& c : {Case{1, "loaded"}, Case{0, "load failed 204"}}) {
    SCOPED_TRACE(c.fillRate);
    events.clear();
    RewardedVideoAds& ads = Start({.fillRate = c.fillRate, .loadSeconds = 1});
    ads.LoadRewardedAd(kUnit);
    // With a load time of 1 second, 0.9 is still too early; the 0.2 run next brings the total to
    // 1.1, just past it.
    harness.RunSeconds(0.9f);
    EXPECT_TRUE(events.empty()) << "still loading";
    harness.RunSeconds(0.2f);
    EXPECT_EQ(events, std::vector<std::string>{c.event});
    EXPECT_EQ(ads.IsRewardedAdReady(kUnit), c.fillRate == 1);
    EXPECT_FALSE(ads.IsRewardedAdReady("another unit"));
    // The next round calls Start again. On the same instance it would subscribe a second set of
    // handlers and record each event twice, so this one is destroyed and a frame is run first.
    Destroy(ads);
    harness.RunFrames(1);
  }
}

TEST_F(RewardedVideoAdsTest, ADisplayFailureSpendsTheVideo) {
  // The load ends within the 0.2 seconds run below, and a failure rate of 1 makes the show fail.
  RewardedVideoAds& ads = Start({.loadSeconds = 0.1f, .displayFailRate = 1});
  ads.LoadRewardedAd(kUnit);
  harness.RunSeconds(0.2f);
  ads.ShowRewardedAd(kUnit);
  harness.RunFrames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "display failed"}));
  EXPECT_FALSE(ads.IsShowing());
  // The failed show used up the loaded video, so another load is needed before the unit is ready
  // again.
  EXPECT_FALSE(ads.IsRewardedAdReady(kUnit));
}

// Start is not used because it would initialise the SDK. No frame is run either: the failure must
// arrive during the LoadRewardedAd call itself.
TEST_F(RewardedVideoAdsTest, NothingLoadsBeforeTheStart) {
  RewardedVideoAds& ads = RewardedVideoAds::Instance();
  ads.Configure({});
  ads.OnAdLoadFailedEvent.Subscribe([this](const std::string&, int code) { events.push_back("load failed " + std::to_string(code)); });
  ads.LoadRewardedAd(kUnit);
  EXPECT_EQ(events, std::vector<std::string>{"load failed " + std::to_string(RewardedVideoAds::kNotInitialised)});
}

}  // namespace
}  // namespace engine
