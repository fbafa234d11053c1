#pragma once
// Finds pictures in atlases by name: the skin icons of "Atlas/Skin_Watermelon_All" and the gold
// icon of "Atlas/Item". Every atlas asked for is kept for the rest of the run, shared by all
// callers, so an icon costs one lookup after the first. Main thread only.
#include <memory>
#include <string>

#include "engine/render/sprite.h"

namespace plumora {

class SpTools {
 public:
  static constexpr const char* skinAtlas = "Skin_Watermelon_All";
  static constexpr const char* goldAtlas = "Item";
  static constexpr const char* goldSprite = "金砖2";

  // The skin image `name`; empty when the atlas has none.
  static std::shared_ptr<engine::Sprite> GetSkinSprite(const std::string& name);
  // The gold icon; the same one for every amount.
  static std::shared_ptr<engine::Sprite> GetGoldSprite(int amount);
  // Empty when either text is empty; otherwise LoadSprite(atlas, name).
  static std::shared_ptr<engine::Sprite> GetSprite(const std::string& name, const std::string& atlas);
  // The image `name` of "Atlas/<atlas>"; empty when the atlas cannot be loaded or lacks it.
  static std::shared_ptr<engine::Sprite> LoadSprite(const std::string& atlas, const std::string& name);
};

}  // namespace plumora
