#pragma once
// The evolution ring beside the box: eleven cells showing the fruit levels in the player's skins,
// cherry to watermelon. Each time the ring shows, its cells reload, so a skin bought in the shop
// meanwhile appears.
#include <vector>

#include "engine/scene/component.h"
#include "skins/next_circle_loader.h"

namespace plumora {

class MainGame_NextCircle : public engine::Component {
 public:
  engine::Ref<engine::SceneNode> group;
  std::vector<engine::Ref<NextCircleLoader>> point_WatermelonSkins;
  bool isInit = false;

  static void Register();

 private:
  void OnEnable() override;
  void FirstShow();
};

}  // namespace plumora
