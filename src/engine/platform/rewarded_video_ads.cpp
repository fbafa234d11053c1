/*
 * Plays an ads network as a small state machine: Idle, Loading, Loaded, Showing and back to Idle,
 * where a failed load or display also ends. Accepted requests only set a phase with a countdown or
 * flag, and Update later carries them out and raises the events; a load before initialisation or a
 * show without a ready video fails at once. In scripted mode Update does nothing, and the Script
 * calls drive the same phases without an overlay.
 */
#include "engine/platform/rewarded_video_ads.h"

#include <charconv>
#include <cstdlib>
#include <memory>

#include "engine/app/log.h"
#include "engine/assets/resources.h"
#include "engine/core/time.h"
#include "engine/platform/build_settings.h"
#include "engine/platform/rewarded_video_overlay.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"

namespace engine {
namespace {

Ref<RewardedVideoAds>& Stored() {
  static Ref<RewardedVideoAds> stored;
  return stored;
}

void ReadNumber(const BuildSettings& settings, std::string_view name, float& out) {
  const std::string& text = settings.Get(name);
  // An empty value leaves `out` at its default without a message.
  if (text.empty()) return;
  float value = 0;
  // The whole text must be the number: "1.5" is taken, while "1.5s" leaves a rest behind and is
  // turned down.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) {
    Log::Warning("ads stand-in: the setting {} = '{}' is no number of 0 or more; keeping {}", name, text, out);
    return;
  }
  out = value;
}

// Ticks a countdown of unscaled seconds; true in the frame it runs out (and clears it).
bool Elapsed(std::optional<float>& left) {
  if (!left) return false;
  *left -= Time::unscaledDeltaTime();
  // A countdown that starts at 0 seconds also ends here, on its first tick.
  if (*left > 0) return false;
  left.reset();
  return true;
}

}  // namespace

RewardedVideoSettings RewardedVideoSettings::From(const BuildSettings& settings) {
  RewardedVideoSettings out;
  ReadNumber(settings, "adFillRate", out.fillRate);
  ReadNumber(settings, "adLoadSeconds", out.loadSeconds);
  ReadNumber(settings, "adDisplayFailRate", out.displayFailRate);
  ReadNumber(settings, "adVideoSeconds", out.videoSeconds);
  out.scripted = settings.Get("adScripted") == "1";
  return out;
}

RewardedVideoAds& RewardedVideoAds::Instance() {
  if (RewardedVideoAds* stored = Stored().Get()) return *stored;
  Scene* scene = Scene::Current();
  if (!scene) {
    Log::Error("RewardedVideoAds::Instance() called without a current scene");
    std::abort();
  }
  RewardedVideoAds* ads = scene->FindObjectOfType<RewardedVideoAds>();
  if (!ads) ads = &scene->CreateNode("[RewardedVideoAds]").AddComponent<RewardedVideoAds>();
  Stored() = ads;
  return *ads;
}

bool RewardedVideoAds::HoldsBackKey() {
  RewardedVideoAds* ads = Stored().Get();
  return ads && (ads->IsShowing() || ads->closedInFrame_ == Time::frameCount());
}

void RewardedVideoAds::Configure(RewardedVideoSettings settings) {
  settings_ = std::move(settings);
  configured_ = true;
  // Seeding again restarts the draws, so the same settings and calls give the same fills and
  // failures.
  random_.seed(settings_.seed);
}

void RewardedVideoAds::InitializeSdk() {
  if (initialising_ || initialised_) return;
  initialising_ = true;
  // Without this countdown a scripted run stays uninitialised until ScriptInitialised is called.
  if (!settings_.scripted) initLeft_ = settings_.initSeconds;
}

void RewardedVideoAds::ScriptInitialised() {
  if (!initialising_ || initialised_) return;
  initialised_ = true;
  OnSdkInitializedEvent.Invoke();
}

void RewardedVideoAds::LoadRewardedAd(const std::string& adUnitId) {
  if (!initialised_) {
    OnAdLoadFailedEvent.Invoke(adUnitId, kNotInitialised);
    return;
  }
  // There is one slot for all units: while it is taken, a load is dropped without an event, even
  // for another unit.
  if (phase_ != Phase::Idle) return;
  phase_ = Phase::Loading;
  unit_ = adUnitId;
  if (!settings_.scripted) loadLeft_ = settings_.loadSeconds;
}

void RewardedVideoAds::ScriptLoad(bool filled) {
  if (phase_ == Phase::Loading) FinishLoad(filled);
}

void RewardedVideoAds::FinishLoad(bool filled) {
  loadLeft_.reset();
  // A copy, because a listener may start the next load from within the event and so overwrite
  // `unit_` while the name is still in use. The phase is set before the event for the same reason:
  // that load must find it Idle.
  const std::string unit = unit_;
  if (filled) {
    phase_ = Phase::Loaded;
    OnAdLoadedEvent.Invoke(unit);
  } else {
    phase_ = Phase::Idle;
    OnAdLoadFailedEvent.Invoke(unit, kNoFill);
  }
}

bool RewardedVideoAds::IsRewardedAdReady(const std::string& adUnitId) const {
  // Like a network's SDK, the video counts as ready until it is actually up.
  const bool ready = phase_ == Phase::Loaded || (phase_ == Phase::Showing && showRequested_);
  return ready && adUnitId == unit_;
}

bool RewardedVideoAds::IsShowing() const { return phase_ == Phase::Showing; }

void RewardedVideoAds::ShowRewardedAd(const std::string& adUnitId) {
  if (!IsRewardedAdReady(adUnitId)) {
    OnAdDisplayFailedEvent.Invoke(adUnitId, kDisplayFailed);
    return;
  }
  if (showRequested_) return;  // the same video is already coming up
  // Like a network's player, the video comes up a frame later, or fails to.
  phase_ = Phase::Showing;
  // Cleared for each show, since OverlayRewarded pays only while this is false.
  rewarded_ = false;
  showRequested_ = true;
}

void RewardedVideoAds::ScriptDisplay(bool displayed) {
  if (phase_ != Phase::Showing || !showRequested_) return;
  showRequested_ = false;
  if (displayed)
    OnAdDisplayedEvent.Invoke(unit_);
  else
    FailDisplay(unit_);
}

void RewardedVideoAds::FailDisplay(const std::string& unit) {
  phase_ = Phase::Idle;
  OnAdDisplayFailedEvent.Invoke(unit, kDisplayFailed);
}

void RewardedVideoAds::StartShow() {
  std::shared_ptr<Template> look = Resources::Load<Template>(settings_.overlayTemplate);
  if (!look) {
    Log::Error("ads stand-in: no video template at '{}'", settings_.overlayTemplate);
    FailDisplay(unit_);
    return;
  }
  SceneNode& root = look->Instantiate(nullptr, Node().GetScene());
  overlay_ = &root.AddComponent<RewardedVideoOverlay>(*this, settings_.videoSeconds);
  OnAdDisplayedEvent.Invoke(unit_);
}

void RewardedVideoAds::ScriptReward() {
  // While `showRequested_` is set, the display is still undecided, so there is no video that could
  // pay. Click and hide below follow the same rule.
  if (phase_ == Phase::Showing && !showRequested_) OverlayRewarded();
}

void RewardedVideoAds::ScriptClick() {
  if (phase_ == Phase::Showing && !showRequested_) OverlayClicked();
}

void RewardedVideoAds::ScriptHide() {
  if (phase_ == Phase::Showing && !showRequested_) OverlayClosed();
}

void RewardedVideoAds::OverlayRewarded() {
  if (rewarded_) return;
  rewarded_ = true;
  OnAdReceivedRewardEvent.Invoke(unit_, "gold", 1);
}

void RewardedVideoAds::OverlayClicked() { OnAdClickedEvent.Invoke(unit_); }

void RewardedVideoAds::OverlayClosed() {
  // A scripted show has no overlay; then only the state changes and the event remain.
  if (SceneNode* overlay = overlay_ ? &overlay_->Node() : nullptr) engine::Destroy(*overlay);
  overlay_.Reset();
  phase_ = Phase::Idle;
  // Noted for HoldsBackKey, which could not tell from the phase alone that a video was up earlier
  // in this frame.
  closedInFrame_ = Time::frameCount();
  // Copied and sent last, as in FinishLoad, so a listener may load the next video at once.
  const std::string unit = unit_;
  OnAdHiddenEvent.Invoke(unit);
}

bool RewardedVideoAds::Draw(float chance) {
  // The draw lies from 0 up to but not including 1, so a chance of 0 fails, 1 succeeds, and 0.25
  // succeeds about once in four.
  return std::uniform_real_distribution<float>(0, 1)(random_) < chance;
}

void RewardedVideoAds::Update() {
  if (settings_.scripted) return;
  if (Elapsed(initLeft_)) {
    initialised_ = true;
    OnSdkInitializedEvent.Invoke();
  }
  // The phase is tested first, so the countdown ticks only during a load. A load started by a
  // listener of the event above gets its first tick in this same frame.
  if (phase_ == Phase::Loading && Elapsed(loadLeft_)) FinishLoad(Draw(settings_.fillRate));
  if (phase_ == Phase::Showing && showRequested_) {
    showRequested_ = false;
    // This draw is for failure, so a rate of 0 goes on to StartShow, which can still fail when the
    // template is missing.
    if (Draw(settings_.displayFailRate))
      FailDisplay(unit_);
    else
      StartShow();
  }
}

void RewardedVideoAds::OnDestroy() {
  // The overlay has a node of its own and was handed a reference to this object, so it must not
  // stay behind.
  if (SceneNode* overlay = overlay_ ? &overlay_->Node() : nullptr) engine::Destroy(*overlay);
}

}  // namespace engine
