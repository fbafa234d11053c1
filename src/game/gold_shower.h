#pragma once
// The gold label of the play field. It follows the player's gold as it changes; its shop button
// ("btn_GoldShop") opens the gold shop.
#include "engine/gui/text.h"
#include "engine/scene/component.h"

namespace plumora {

class GoldShower : public engine::Component {
 public:
  engine::Ref<engine::Text> txt_GoldNum;

  void ShowGold();
  static void Register();

 private:
  void Awake() override;
};

}  // namespace plumora
