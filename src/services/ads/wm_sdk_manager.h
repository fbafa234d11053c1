#pragma once
// The one gateway between the game and the rewarded-video SDK. It starts the SDK, keeps one video
// loaded, shows a video when a screen asks for one and, when the video closes, tells the screen
// whether the player earned the reward. It grants nothing itself.
//
//   if (!WMSDKManager::Instance().CanRewardAdReady()) { NoticeHelper::ShowAdNotReady(); return; }
//   WMSDKManager::Instance().ShowRewardAd([](bool watched) { if (watched) Grant(); }, "goldShopAd");
//
// Every answer comes exactly once: a shown video answers its callers when it closes (true only when
// the SDK reported the reward first); a video whose display failed answers them at once with
// false, so no caller is ever answered with another video's reward. A failed load is tried again
// after 2 s, then 4, 8 … up to a minute, and at once when a screen asks for a video meanwhile.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/scene_singleton.h"
#include "engine/task/scheduler.h"

namespace plumora {

class WMSDKManager : public SceneSingleton<WMSDKManager> {
 public:
  static std::string_view TypeName() { return "WMSDKManager"; }

  static constexpr float kFirstRetrySeconds = 2.0f;
  static constexpr float kLongestRetrySeconds = 60.0f;

  // A video is loaded and videos are switched on. Asking while a failed load waits for its retry
  // starts that load at once.
  bool CanRewardAdReady();
  // True when the request was taken: a video is coming up, or videos are switched off and the
  // callback (when given) has already been answered with false.
  bool ShowRewardAd(std::function<void(bool)> succeeful_callback, std::string_view prop);

  bool IsInit() const { return _init; }
  // The wait before the next retry of a failed load.
  float waitSecond() const { return waitSecond_; }

  // Build settings (adAppKey, adUnitId).
  std::string appKey;
  std::string _rewardAdAID;
  // Videos switched on; true in the shipped game.
  bool _canVideo = true;

 private:
  void OnInit() override;
  void OnSdkInitialized();
  void LoadRewardedAd();
  void OnLoaded();
  void OnLoadFailed(int errorCode);
  void OnDisplayFailed(int errorCode);
  void OnHidden();
  // Answers every waiting callback with `watched`, in the order they came.
  void Answer(bool watched);
  engine::Task<> RetryAfter(float seconds);

  bool _init = false;
  bool _getReward = false;
  std::vector<std::function<void(bool)>> _SuccesfulRewardAD;
  std::string _prop;
  float waitSecond_ = kFirstRetrySeconds;
  engine::TaskHandle retry_;
};

}  // namespace plumora
