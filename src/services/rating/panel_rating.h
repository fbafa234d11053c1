#pragma once
// The rating popup: five stars, a prompt that follows them, and submit. Five stars send the player
// to the store page, fewer to a feedback mail; submit and "cancle_btn" both mark the rating as
// done (isNeedRating = 1), while "btn_close" leaves it to be asked again. The popup is destroyed on
// every way out, so each showing starts from one star.
//
//   UIManager::Instance().ShowWindow<Panel_Rating>();
//
// A payload's action "onClose" runs once the popup is gone, however it was closed.
#include <functional>
#include <string>
#include <string_view>

#include "engine/gui/text.h"
#include "services/rating/feedback_mail.h"
#include "ui/ui.h"

namespace plumora {

class Panel_Rating : public BaseWindow {
 public:
  static std::string_view TypeName() { return "Panel_Rating"; }
  static std::string_view ResourcePath() { return "UIPrefabs/Rating/Panel_Rating"; }

  static constexpr std::string_view fourStar = "Please share your thoughts with us.";
  static constexpr std::string_view fiveStar = "Like our game？";
  static constexpr std::string_view kOnClose = "onClose";

  int currentStar() const { return currentStar_; }
  // Fills stars 0 to n-1 and shows the prompt for n stars.
  void SetStar(int n);

 protected:
  void OnInitProperty(UIWindowProperty& property) override;
  void OnInit() override;
  void OnBeforeShow(UIWindowContextData* data) override;
  void OnClickCollider(engine::SceneNode& go, std::span<const std::any> args) override;
  // Back closes it unrated, as its close button does.
  void OnAndroidBackDown() override;

 private:
  void Submit();
  void Close(bool rated);

  engine::Ref<engine::SceneNode> startlist;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::SceneNode> bg;
  int currentStar_ = 5;
  FeedbackLinks links_;
  std::function<void()> onClose_;
};

}  // namespace plumora
