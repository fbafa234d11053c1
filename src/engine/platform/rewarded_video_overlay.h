#pragma once
// The "video" of the desktop ads stand-in: a full-screen layer over the whole game, cloned from a
// template that supplies the look. It plays the cards under "tra_Card" one after another with a
// gentle bob, counts down in "txt_Countdown", and once the count has run out reports the reward and
// shows "btn_Close". A tap on "btn_Ad" counts as a click on the advert.
//
// Like a phone's video player it keeps the back key to itself: before the end it does nothing,
// afterwards it closes the video. While the game is in the background the countdown stands still.
#include "engine/core/action.h"
#include "engine/gui/text.h"
#include "engine/scene/component.h"

namespace engine {

class RewardedVideoAds;

class RewardedVideoOverlay final : public Component {
 public:
  explicit RewardedVideoOverlay(RewardedVideoAds& ads, float seconds) : ads_(&ads), left_(seconds) {}

  float SecondsLeft() const { return left_; }
  bool Finished() const { return finished_; }
  // The close button's action, also the back key's once the countdown has ended.
  void Close();

 private:
  void Awake() override;
  void Update() override;
  void OnApplicationPause(bool paused) override { paused_ = paused; }
  void ShowCountdown();
  void AnimateCards();

  Ref<RewardedVideoAds> ads_;
  float left_;
  float played_ = 0;
  bool finished_ = false;
  bool paused_ = false;
  bool closed_ = false;
  Ref<Text> countdown_;
  Ref<SceneNode> close_;
  Ref<SceneNode> cards_;
};

}  // namespace engine
