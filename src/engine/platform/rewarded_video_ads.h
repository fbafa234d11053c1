#pragma once
// Rewarded videos on the desktop, where no ads network exists: a stand-in with the operations and
// events of a phone's ads SDK. It lives on a node of the current scene ("[RewardedVideoAds]"), so a
// new scene (or test) starts with a fresh SDK.
//
// Loads fill after `loadSeconds` with the chance `fillRate` (a seeded draw, so a run repeats);
// showing puts our own full-screen "video" on top of everything (RewardedVideoOverlay): a short
// animated card, a countdown, and a close button once it has run out. The reward event comes when
// the countdown ends, the hidden event when the player closes the video. All events arrive on the
// main thread, from Update.
//
// In scripted mode nothing happens by itself: a test plays the network with the Script* calls.
//
//   RewardedVideoAds& ads = RewardedVideoAds::Instance();
//   ads.OnSdkInitializedEvent.Subscribe(this, [&] { ads.LoadRewardedAd(unit); });
//   ads.InitializeSdk();
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "engine/core/action.h"
#include "engine/scene/component.h"

namespace engine {

class BuildSettings;
class RewardedVideoOverlay;

struct RewardedVideoSettings {
  float initSeconds = 0.5f;
  // Share of loads that bring a video (0 to 1).
  float fillRate = 1.0f;
  float loadSeconds = 1.0f;
  // Share of shows whose display fails (0 to 1).
  float displayFailRate = 0.0f;
  // The countdown before the reward and the close button.
  float videoSeconds = 5.0f;
  std::string overlayTemplate = "UIPrefabs/RewardedVideo/RewardedVideoOverlay";
  bool scripted = false;
  std::uint32_t seed = 1;

  // adFillRate, adLoadSeconds, adDisplayFailRate, adVideoSeconds and adScripted ("1") of the build
  // settings; a value that is missing or no number keeps its default (logged).
  static RewardedVideoSettings From(const BuildSettings& settings);
};

class RewardedVideoAds final : public Component {
 public:
  // Error codes of the failure events.
  static constexpr int kNoFill = 204;
  static constexpr int kNotInitialised = -1;
  static constexpr int kDisplayFailed = -23;

  // The stand-in of the current scene, created there on first use.
  static RewardedVideoAds& Instance();
  // True while a video of the current scene's stand-in is on screen, and in the frame it closed,
  // so the back key that closed it reaches nothing else.
  static bool HoldsBackKey();

  void Configure(RewardedVideoSettings settings);
  // Whether Configure has been called (a test sets the stand-in up before the game does).
  bool Configured() const { return configured_; }
  const RewardedVideoSettings& Settings() const { return settings_; }

  // --- the SDK's operations
  void SetSdkKey(std::string key) { sdkKey_ = std::move(key); }
  // Reports OnSdkInitializedEvent after initSeconds; a second call changes nothing.
  void InitializeSdk();
  // Starts loading a video for the unit; nothing while one is loading, loaded or showing.
  // Before initialisation the load fails at once.
  void LoadRewardedAd(const std::string& adUnitId);
  bool IsRewardedAdReady(const std::string& adUnitId) const;
  // Shows the loaded video of the unit; without one (or with one showing) the display fails.
  void ShowRewardedAd(const std::string& adUnitId);
  bool IsShowing() const;
  bool IsLoading() const { return phase_ == Phase::Loading; }
  bool IsInitialised() const { return initialised_; }

  // --- the SDK's events
  Action<> OnSdkInitializedEvent;
  Action<const std::string&> OnAdLoadedEvent;
  Action<const std::string&, int> OnAdLoadFailedEvent;
  Action<const std::string&, int> OnAdDisplayFailedEvent;
  Action<const std::string&> OnAdDisplayedEvent;
  Action<const std::string&> OnAdClickedEvent;
  Action<const std::string&> OnAdHiddenEvent;
  // Unit, reward label and amount.
  Action<const std::string&, const std::string&, int> OnAdReceivedRewardEvent;

  // --- scripted mode: the test is the network
  void ScriptInitialised();
  // Ends the pending load, with a video or a no-fill failure.
  void ScriptLoad(bool filled);
  // Ends the pending show: its display fails, or it starts (displayed event).
  void ScriptDisplay(bool displayed);
  void ScriptReward();
  void ScriptClick();
  void ScriptHide();

  // --- from the overlay
  void OverlayRewarded();
  void OverlayClicked();
  void OverlayClosed();


 private:
  enum class Phase { Idle, Loading, Loaded, Showing };

  void Update() override;
  void OnDestroy() override;
  void FinishLoad(bool filled);
  void StartShow();
  void FailDisplay(const std::string& unit);
  bool Draw(float chance);

  RewardedVideoSettings settings_;
  bool configured_ = false;
  std::mt19937 random_{settings_.seed};
  std::string sdkKey_;
  bool initialising_ = false;
  bool initialised_ = false;
  Phase phase_ = Phase::Idle;
  std::string unit_;
  // Seconds of unscaled time left for the pending init, load or (in scripted mode) show request.
  std::optional<float> initLeft_;
  std::optional<float> loadLeft_;
  bool showRequested_ = false;
  bool rewarded_ = false;
  std::int64_t closedInFrame_ = -1;
  Ref<RewardedVideoOverlay> overlay_;
};

}  // namespace engine
