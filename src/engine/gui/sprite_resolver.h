#pragma once
// How an asset path in a template becomes a sprite: through the packaged resources ("Atlas/Item/金砖2"
// is the sprite 金砖2 of the atlas "Atlas/Item", any other path a picture of its own), unless a test
// installs its own lookup. Sprites set from code have no path, so cloning a node records them
// under a handle ("#live:<n>") that resolves to the very same sprite while it lives.
#include <functional>
#include <memory>
#include <string>

#include "engine/render/sprite.h"

namespace engine {

using SpriteLookup = std::function<std::shared_ptr<Sprite>(const std::string& path)>;

class SpriteResolver {
 public:
  // Replaces the lookup of asset paths; an empty one goes back to the packaged resources.
  static void Install(SpriteLookup lookup);
  // The sprite of an asset path or a live handle; empty when there is none.
  static std::shared_ptr<Sprite> Resolve(const std::string& reference);
  // A handle for a sprite that has no asset path.
  static std::string LiveHandle(const std::shared_ptr<Sprite>& sprite);
};

}  // namespace engine
