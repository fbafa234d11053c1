#pragma once
// An image that fits itself into its parent: at its sprite's proportions, as large as the parent
// allows, times `scale` (95 % by default, a small margin). Skin and reward icons of any shape sit
// in the same slot this way.
#include <memory>

#include "engine/gui/image.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"

namespace plumora {

class GImage_SizeAdaptive : public engine::Component {
 public:
  float scale = 0.95f;
  // Found on first use: the image on this object and this object's parent.
  engine::Ref<engine::Image> image;
  engine::Ref<engine::SceneNode> parent;

  void SetSprite(std::shared_ptr<engine::Sprite> sprite);
  // Fits the image again (after the parent changed size); nothing without a sprite.
  void Refresh();
  void SetNativeSize();

  static void Register();

 private:
  void Awake() override;
  void SizeAdaptive();
  // Looks up `image` and `parent` when they are not set; false when there is no image.
  bool FindParts();
};

}  // namespace plumora
