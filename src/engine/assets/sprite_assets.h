#pragma once
// Pictures: a single PNG as one sprite, and atlases. An atlas "Atlas/<name>" is a folder of PNGs,
// one sprite per file named by the file's stem ("Atlas/Item/金砖2.png" is the sprite "金砖2").
// An optional atlas.json in the folder gives sprites a pivot and nine-slice borders in pixels:
//
//   { "Panel_Bg": { "pivot": [0.5, 0], "border": [24, 24, 24, 24] } }   // left, bottom, right, top
//
// A sprite atlas.json does not mention keeps the centre pivot and no borders.
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteAsset : public Asset {
 public:
  const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }

  static std::span<const std::string_view> Extensions();
  static std::shared_ptr<SpriteAsset> Decode(const AssetFile& file, std::string& error);

 private:
  std::shared_ptr<Sprite> sprite_;
};

class SpriteAtlas : public Asset {
 public:
  // The sprite of that name; empty when the atlas has none.
  std::shared_ptr<Sprite> GetSprite(std::string_view name) const;
  // Every sprite name, in byte order of the names.
  std::vector<std::string> SpriteNames() const;
  size_t SpriteCount() const { return sprites_.size(); }

  static std::span<const std::string_view> Extensions();
  static std::shared_ptr<SpriteAtlas> DecodeFolder(std::span<const AssetFile> files, std::string& error);

 private:
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
};

}  // namespace engine
