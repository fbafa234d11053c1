/*
 * Runs the countdown and the card show, and reports reward and close to the ads object. Awake
 * finds the template's nodes by name, hooks up the buttons and draws the first state; Update then
 * advances the clock each frame. Nodes the template lacks are skipped.
 */
#include "engine/platform/rewarded_video_overlay.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/gui/button.h"
#include "engine/gui/input.h"
#include "engine/platform/rewarded_video_ads.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Each card is on screen this long before the next one takes over.
constexpr float kCardSeconds = 0.9f;
constexpr float kBobAmplitude = 0.04f;
constexpr float kBobPerSecond = 1.6f;

}  // namespace

void RewardedVideoOverlay::Awake() {
  if (SceneNode* text = Node().FindDescendant("txt_Countdown")) countdown_ = text->GetComponent<Text>();
  if (SceneNode* close = Node().FindDescendant("btn_Close")) {
    close_ = close;
    close->SetActive(false);
    if (auto* button = close->GetComponent<Button>()) button->onClick.AddListener(this, [this] { Close(); });
  }
  if (SceneNode* ad = Node().FindDescendant("btn_Ad"))
    if (auto* button = ad->GetComponent<Button>())
      button->onClick.AddListener(this, [this] {
        if (ads_) ads_->OverlayClicked();
      });
  cards_ = Node().FindDescendant("tra_Card");
  ShowCountdown();
  AnimateCards();
}

void RewardedVideoOverlay::Update() {
  if (paused_ || closed_) return;
  // Unscaled, so the game's time scale does not stretch or stop the countdown.
  const float dt = Time::unscaledDeltaTime();
  played_ += dt;
  AnimateCards();
  if (!finished_) {
    left_ -= dt;
    if (left_ <= 0) {
      left_ = 0;
      // Set before the reward is reported, so a Close called from there already gets through.
      finished_ = true;
      if (close_) close_->SetActive(true);
      if (ads_) ads_->OverlayRewarded();
    }
    ShowCountdown();
  } else if (Input::GetKeyDown(KeyCode::Escape)) {
    Close();
  }
}

void RewardedVideoOverlay::Close() {
  // Button and back key both end here; closed_ keeps the close from being reported twice.
  if (closed_ || !finished_) return;
  closed_ = true;
  if (ads_) ads_->OverlayClosed();
}

void RewardedVideoOverlay::ShowCountdown() {
  if (!countdown_) return;
  countdown_->Node().SetActive(!finished_);
  // Rounded up: 4.2 seconds left reads 5.
  countdown_->SetText(std::to_string(static_cast<int>(std::ceil(left_))));
}

void RewardedVideoOverlay::AnimateCards() {
  if (!cards_) return;
  const int count = cards_->ChildCount();
  if (count > 0) {
    // With three cards, 3.0 seconds played gives 3.33, cut to 3, and 3 % 3 brings back card 0.
    const int shown = static_cast<int>(played_ / kCardSeconds) % count;
    for (int i = 0; i < count; ++i) cards_->Child(i)->SetActive(i == shown);
  }
  const float scale = 1 + kBobAmplitude * std::sin(played_ * kBobPerSecond * 6.2831853f);
  cards_->SetLocalScale({scale, scale, 1});
}

}  // namespace engine
