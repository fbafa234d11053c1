#include "rewards/reward_item_loaders.h"

#include <string>

#include "engine/scene/component_registry.h"

namespace plumora {

void GetRewardsLoader::Awake() {
  if (!img_Cover)
    if (engine::SceneNode* node = Node().FindDescendant("img_Cover")) img_Cover = node->GetComponent<engine::Image>();
  if (!txt_Num)
    if (engine::SceneNode* node = Node().FindDescendant("txt_Num")) txt_Num = node->GetComponent<engine::Text>();
}

void GetRewardsLoader::SetData(std::shared_ptr<engine::Sprite> image, int amount) {
  if (img_Cover) img_Cover->SetSprite(std::move(image));
  if (txt_Num) txt_Num->SetText(std::to_string(amount));
}

void GetRewardsLoader::Register() { engine::ComponentRegistry::Global().Register<GetRewardsLoader>("GetRewardsLoader"); }

engine::Image* Mul_ItemLoader::GetGImage_SizeAdaptive() {
  if (!image_)
    if (engine::SceneNode* node = Node().FindDescendant("img_Item")) image_ = node->GetComponent<engine::Image>();
  return image_.Get();
}

void Mul_ItemLoader::Register() { engine::ComponentRegistry::Global().Register<Mul_ItemLoader>("Mul_ItemLoader"); }

}  // namespace plumora
