#pragma once
// The pooled items of the reward screens: one reward of the rewards window (a picture and an
// amount), and one picture of a check-in day that gives several things.
#include <memory>

#include "engine/gui/image.h"
#include "engine/gui/text.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"

namespace plumora {

class GetRewardsLoader : public engine::Component {
 public:
  engine::Ref<engine::Image> img_Cover;
  engine::Ref<engine::Text> txt_Num;

  void SetData(std::shared_ptr<engine::Sprite> image, int amount);

  static void Register();

 private:
  void Awake() override;
};

class Mul_ItemLoader : public engine::Component {
 public:
  // The picture, the child "img_Item", looked up once.
  engine::Image* GetGImage_SizeAdaptive();

  static void Register();

 private:
  engine::Ref<engine::Image> image_;
};

}  // namespace plumora
