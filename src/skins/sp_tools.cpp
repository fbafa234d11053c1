/*
 * Finds sprites by name through one process-wide map of atlases, keyed by the atlas name without
 * its folder. The getters supply that name and end in LoadSprite, which loads an atlas when it is
 * first needed.
 */
#include "skins/sp_tools.h"

#include <map>

#include "core/resource_manager.h"
#include "engine/assets/sprite_assets.h"

namespace plumora {
namespace {

std::map<std::string, std::shared_ptr<engine::SpriteAtlas>, std::less<>>& AtlasCache() {
  static std::map<std::string, std::shared_ptr<engine::SpriteAtlas>, std::less<>> cache;
  return cache;
}

}  // namespace

std::shared_ptr<engine::Sprite> SpTools::GetSkinSprite(const std::string& name) { return GetSprite(name, skinAtlas); }

std::shared_ptr<engine::Sprite> SpTools::GetGoldSprite(int /*amount*/) { return GetSprite(goldSprite, goldAtlas); }

std::shared_ptr<engine::Sprite> SpTools::GetSprite(const std::string& name, const std::string& atlas) {
  if (name.empty() || atlas.empty()) return nullptr;
  return LoadSprite(atlas, name);
}

std::shared_ptr<engine::Sprite> SpTools::LoadSprite(const std::string& atlas, const std::string& name) {
  auto& cache = AtlasCache();
  if (auto it = cache.find(atlas); it != cache.end()) {
    // The map can still hold an atlas whose content was unloaded, so finding an entry is not
    // enough.
    if (it->second->IsAlive()) return it->second->GetSprite(name);
    cache.erase(it);  // unloaded meanwhile: load it afresh
  }
  std::shared_ptr<engine::SpriteAtlas> loaded = ResourceManager::Instance().Load<engine::SpriteAtlas>("Atlas/" + atlas);
  // A failed load is not cached, so a later call tries again.
  if (!loaded) return nullptr;
  cache[atlas] = loaded;
  return loaded->GetSprite(name);
}

}  // namespace plumora
