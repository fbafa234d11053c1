#pragma once
// The aiming cloud above the box. The held fruit hangs from its generatePoint; while the player
// drags, a dashed line shows where the fruit will land; lifting the finger after a drag, or a tap,
// asks the play window to drop the fruit.
#include <functional>

#include "engine/gui/image.h"
#include "engine/physics/collision2d.h"
#include "engine/scene/component.h"
#include "game/cloud_controller.h"
#include "skins/skin_loader.h"

namespace plumora {

class Cloud : public engine::Component {
 public:
  engine::Ref<engine::SceneNode> generatePoint;
  engine::Ref<CloudController> cloudController;
  // What the aim line may end on: the walls, the floor and the fruits (the default layer and the
  // landed one), never the danger line.
  int layerMask = (1 << 0) | (1 << 9);
  engine::Ref<engine::Image> img_Line;
  engine::Ref<engine::SceneNode> line_Start;
  engine::Ref<SkinLoader> cloudSkinLoader;
  std::optional<engine::RaycastHit2D> hit;

  // Wires the cloud's gestures to the play window's drop request; once, when the window starts.
  void SetData(std::function<void()> thowWatermelon);
  void SetEnable();
  // Also forgets a touch in progress.
  void SetDisable();
  void ShowTargetLine();
  void HideTargetLine();

  static void Register();

 private:
  void OnEnable() override;

  bool wired_ = false;
};

}  // namespace plumora
