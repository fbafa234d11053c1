/*
 * Drives the rewarded-video SDK through its events. Once the SDK is initialised, the ad handlers
 * are subscribed and the first video is loaded; a hidden or undisplayable video starts the next
 * load, and a failed load schedules a retry. ShowRewardAd queues the caller's callback, the reward
 * event only sets a flag, and the hidden event turns that flag into the answer.
 */
#include "services/ads/wm_sdk_manager.h"

#include <algorithm>
#include <optional>

#include "engine/app/application.h"
#include "engine/app/log.h"
#include "engine/assets/resources.h"
#include "engine/platform/build_settings.h"
#include "engine/platform/rewarded_video_ads.h"
#include "engine/task/wait.h"
#include "services/analytics/watermelon_event.h"

namespace plumora {

void WMSDKManager::OnInit() {
  engine::RewardedVideoAds& sdk = engine::RewardedVideoAds::Instance();
  std::string error;
  std::optional<engine::BuildSettings> settings =
      engine::BuildSettings::Load(engine::Resources::Root(), engine::Application::persistentDataPath(), error);
  if (settings) {
    appKey = settings->Get("adAppKey");
    _rewardAdAID = settings->Get("adUnitId");
    if (!sdk.Configured()) sdk.Configure(engine::RewardedVideoSettings::From(*settings));
  } else {
    engine::Log::Error("the ads gateway has no ad keys: {}", error);
  }
  // Subscribed before InitializeSdk, so an initialisation that finishes during that call is still
  // heard.
  sdk.OnSdkInitializedEvent.Subscribe(this, [this] { OnSdkInitialized(); });
  sdk.SetSdkKey(appKey);
  sdk.InitializeSdk();
}

void WMSDKManager::OnSdkInitialized() {
  _init = true;
  engine::RewardedVideoAds& sdk = engine::RewardedVideoAds::Instance();
  sdk.OnAdLoadedEvent.Subscribe(this, [this](const std::string&) { OnLoaded(); });
  sdk.OnAdLoadFailedEvent.Subscribe(this, [this](const std::string&, int code) { OnLoadFailed(code); });
  sdk.OnAdDisplayFailedEvent.Subscribe(this, [this](const std::string&, int code) { OnDisplayFailed(code); });
  sdk.OnAdDisplayedEvent.Subscribe(this, [](const std::string&) {});
  sdk.OnAdClickedEvent.Subscribe(this, [this](const std::string&) { WatermelonEvent::ClickVideo(_prop); });
  sdk.OnAdHiddenEvent.Subscribe(this, [this](const std::string&) { OnHidden(); });
  sdk.OnAdReceivedRewardEvent.Subscribe(this, [this](const std::string&, const std::string&, int) { _getReward = true; });
  if (_canVideo) LoadRewardedAd();
}

void WMSDKManager::LoadRewardedAd() {
  // A retry still waiting is cancelled, or it would ask for a second load later.
  retry_.Stop();
  engine::RewardedVideoAds::Instance().LoadRewardedAd(_rewardAdAID);
}

void WMSDKManager::OnLoaded() { waitSecond_ = kFirstRetrySeconds; }

void WMSDKManager::OnLoadFailed(int errorCode) {
  engine::Log::Warning("奖励广告加载失败 {}，{} 秒后重试", errorCode, waitSecond_);
  // The current wait is handed over before it is doubled below, so failures in a row wait 2, 4, 8,
  // 16, 32 and then 60 seconds, 64 being capped. A successful load sets it back to 2.
  retry_ = engine::TaskScheduler::Current().Start(RetryAfter(waitSecond_), this);
  // A network that keeps failing is asked less and less often.
  waitSecond_ = std::min(waitSecond_ * 2, kLongestRetrySeconds);
}

engine::Task<> WMSDKManager::RetryAfter(float seconds) {
  co_await engine::Wait::RealSeconds(seconds);
  // Asks the SDK directly: the member LoadRewardedAd would stop retry_, the very task running
  // here.
  engine::RewardedVideoAds::Instance().LoadRewardedAd(_rewardAdAID);
}

void WMSDKManager::OnDisplayFailed(int errorCode) {
  engine::Log::Error("奖励广告播放失败 {}", errorCode);
  // The video never came up: its callers hear it now, before any later video can answer them.
  Answer(false);
  LoadRewardedAd();
}

void WMSDKManager::OnHidden() {
  Answer(_getReward);
  _getReward = false;
  LoadRewardedAd();
}

void WMSDKManager::Answer(bool watched) {
  // The list is emptied before the first call, so a callback that requests another video queues
  // for that one and is not answered in this round.
  std::vector<std::function<void(bool)>> waiting = std::move(_SuccesfulRewardAD);
  _SuccesfulRewardAD.clear();
  for (auto& callback : waiting) callback(watched);
}

bool WMSDKManager::CanRewardAdReady() {
  if (!_canVideo) return false;
  engine::RewardedVideoAds& sdk = engine::RewardedVideoAds::Instance();
  if (sdk.IsRewardedAdReady(_rewardAdAID)) return true;
  // Only a waiting retry is brought forward; with none pending, asking repeatedly starts no
  // further loads.
  if (retry_.IsRunning()) LoadRewardedAd();
  return false;
}

bool WMSDKManager::ShowRewardAd(std::function<void(bool)> succeeful_callback, std::string_view prop) {
  engine::Log::Info("加载视频");
  WatermelonEvent::VideoTrigger();
  if (!_canVideo) {
    if (succeeful_callback) succeeful_callback(false);
    return true;
  }
  // From here on, returning false means the callback was neither kept nor called, so the caller
  // must act on the return value.
  if (!_init) {
    engine::Log::Error("the ads SDK is not initialised yet; no video");
    return false;
  }
  engine::RewardedVideoAds& sdk = engine::RewardedVideoAds::Instance();
  if (!sdk.IsRewardedAdReady(_rewardAdAID)) {
    engine::Log::Error("奖励广告未初始化!");
    WatermelonEvent::ClickVideoFail(prop);
    return false;
  }
  engine::Log::Error("视频广告播放成功");
  _getReward = false;
  // Queued before the SDK is asked to show, so a display failure reported during that call still
  // finds its callback.
  if (succeeful_callback) _SuccesfulRewardAD.push_back(std::move(succeeful_callback));
  sdk.ShowRewardedAd(_rewardAdAID);
  WatermelonEvent::ImpVideo(prop);
  _prop = std::string(prop);
  return true;
}

}  // namespace plumora
