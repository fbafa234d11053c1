/*
 * Fills single reward items: GetRewardsLoader finds its parts in Awake and takes a picture and an
 * amount, while Mul_ItemLoader only hands out its image for the caller to fill.
 */
#include "rewards/reward_item_loaders.h"

#include <string>

#include "engine/scene/component_registry.h"
#include "ui/popups/window_parts.h"

namespace plumora {

void GetRewardsLoader::Awake() {
  FindPart(Node(), img_Cover, "img_Cover");
  FindPart(Node(), txt_Num, "txt_Num");
}

void GetRewardsLoader::SetData(std::shared_ptr<engine::Sprite> image, int amount) {
  if (img_Cover) img_Cover->SetSprite(std::move(image));
  if (txt_Num) txt_Num->SetText(std::to_string(amount));
}

void GetRewardsLoader::Register() { engine::ComponentRegistry::Global().Register<GetRewardsLoader>("GetRewardsLoader"); }

engine::Image* Mul_ItemLoader::GetGImage_SizeAdaptive() {
  // Looked up on first use rather than in Awake; while nothing has been found, each call searches
  // again.
  if (!image_) FindPart(Node(), image_, "img_Item");
  return image_.Get();
}

void Mul_ItemLoader::Register() { engine::ComponentRegistry::Global().Register<Mul_ItemLoader>("Mul_ItemLoader"); }

}  // namespace plumora
