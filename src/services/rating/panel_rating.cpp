/*
 * Runs the star popup from finding its parts to sending the player on. Star taps pass through
 * OnClickCollider to SetStar, which keeps the count in currentStar_, and Submit reads that count
 * to choose the store page or the mail. Every button exit and the back key end in Close, which
 * stores the rated mark where due, destroys the window and then runs the caller's action.
 */
#include "services/rating/panel_rating.h"

#include <charconv>

#include "engine/platform/open_url.h"
#include "save/global_data_manager.h"
#include "ui/popups/localized.h"
#include "ui/popups/window_parts.h"
#include "ui/ui_animation_helper.h"

namespace plumora {
namespace {

constexpr float kScaleInSeconds = 0.5f;
// Two separate thresholds: Submit compares with this one, while the prompt text already changes at
// kHappyStars.
constexpr int kStoreStars = 5;
constexpr int kHappyStars = 4;

}  // namespace

void Panel_Rating::OnInitProperty(UIWindowProperty& property) {
  property.windowType = UIWindowType::Popup;
  property.bgMaskMode = UIWindowBgMaskMode::None;
}

void Panel_Rating::OnInit() {
  startlist = FindWindowPart(*this, "startlist");
  text = FindWindowPart<engine::Text>(*this, "text");
  bg = FindWindowPart(*this, "bg");
  links_ = FeedbackLinks::FromBuildSettings();
}

void Panel_Rating::OnBeforeShow(UIWindowContextData* data) {
  // Shown without data, the action stays empty, which Close allows for.
  onClose_ = data ? data->GetAction(std::string(kOnClose)) : nullptr;
  if (bg) bg->SetLocalScale({0, 0, 1});
  SetStar(currentStar_);
  if (bg) UIAnimationHelper::UIScaleAnimation_Open(*bg, nullptr, kScaleInSeconds, 0, 1);
  SetStar(1);
}

void Panel_Rating::SetStar(int n) {
  currentStar_ = n;
  if (startlist) {
    int i = 0;
    for (const auto& star : startlist->Children()) {
      // The first child is the star's filled picture. With n = 3, stars 0 to 2 show it and 3 and 4
      // do not; a star without children is skipped but still counted, so the later ones keep their
      // places.
      if (!star->Children().empty()) star->Children().front()->SetActive(i < n);
      ++i;
    }
  }
  if (text) text->SetText(LocalizedOrKey(n < kHappyStars ? fourStar : fiveStar));
}

void Panel_Rating::OnClickCollider(engine::SceneNode& go, std::span<const std::any> /*args*/) {
  const std::string& name = go.Name();
  if (go.Parent() && go.Parent()->Name() == "startlist") {
    int index = 0;
    // Star nodes are named by zero-based index, so "4" selects five stars. The number must use up
    // the whole name; "4a" changes nothing.
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
    if (error == std::errc() && end == name.data() + name.size()) SetStar(index + 1);
  } else if (name == "reward_btn") {
    Submit();
  } else if (name == "cancle_btn") {
    Close(true);
  } else if (name == "btn_close") {
    Close(false);
  }
}

void Panel_Rating::OnAndroidBackDown() { Close(false); }

void Panel_Rating::Submit() {
  // A failed opener (no mail or store app) is logged by the opener; the popup still closes.
  if (currentStar_ == kStoreStars)
    engine::OpenUrl(StorePageUrl(links_.storeUrl, links_.packageId));
  else
    SendEmail_OP(links_.emailaddres, links_.gameName);
  Close(true);
}

void Panel_Rating::Close(bool rated) {
  // Stored before the window goes, so the mark is already set when the caller's action runs.
  if (rated) GlobalDataManager::Instance().isNeedRating(1);
  // Taken out first: destroying the window ends this object.
  std::function<void()> onClose = std::move(onClose_);
  UIManager::Instance().DestroyWindow<Panel_Rating>();
  if (onClose) onClose();
}

}  // namespace plumora
