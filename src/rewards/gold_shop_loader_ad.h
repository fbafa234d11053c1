#pragma once
// The video offer of the gold shop: how much gold one video brings, how many videos are left today
// and when the allowance comes back, and the button that asks for a video.
#include <functional>
#include <string>

#include "engine/gui/button.h"
#include "engine/gui/text.h"
#include "engine/scene/component.h"

namespace plumora {

class GoldShopLoader_AD : public engine::Component {
 public:
  engine::Ref<engine::Text> txt_Num;
  engine::Ref<engine::Text> txt_RemainingAttempts;
  engine::Ref<engine::Text> txt_RefreshTime;
  engine::Ref<engine::Button> btn_Buy;

  // Writes the gold of one video and adds `callBack` to the button.
  void SetData(int num, std::function<void()> callBack);
  // "Left today: 3", "Resets in 2:5:9", in the player's language.
  void SetTime(const std::string& remainingAttempts, const std::string& refreshTime);

  static void Register();

 private:
  void Awake() override;
};

}  // namespace plumora
