#include "engine/gui/sprite_resolver.h"

#include <charconv>
#include <map>
#include <string_view>

#include "engine/assets/resources.h"
#include "engine/assets/sprite_assets.h"

namespace engine {
namespace {

constexpr std::string_view kLivePrefix = "#live:";

struct ResolverState {
  SpriteLookup lookup;
  uint64_t lastId = 0;
  struct Live {
    std::weak_ptr<Sprite> sprite;
    const Sprite* address = nullptr;
  };
  std::map<uint64_t, Live> live;
  std::map<const Sprite*, uint64_t> idOf;
};

ResolverState& State() {
  static ResolverState s;
  return s;
}

// Atlases stay loaded for the run once an image asked for one of their sprites: otherwise every
// image of a cloned window would decode its whole atlas folder again.
std::shared_ptr<Sprite> FromAtlas(const std::string& path) {
  static uint64_t generation = 0;
  static std::map<std::string, std::shared_ptr<SpriteAtlas>, std::less<>> atlases;
  if (generation != Resources::SourceGeneration()) {
    atlases.clear();
    generation = Resources::SourceGeneration();
  }
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return nullptr;
  std::string folder = path.substr(0, slash);
  auto& atlas = atlases[folder];
  if (!atlas || !atlas->IsAlive()) atlas = Resources::Load<SpriteAtlas>(folder);
  if (!atlas) {
    atlases.erase(folder);
    return nullptr;
  }
  return atlas->GetSprite(std::string_view(path).substr(slash + 1));
}

// Sprites under "Atlas/" come from their atlas (which knows pivots and nine-slice borders); any
// other path is a picture of its own.
std::shared_ptr<Sprite> FromResources(const std::string& path) {
  if (path.starts_with("Atlas/"))
    if (auto sprite = FromAtlas(path)) return sprite;
  auto single = Resources::Load<SpriteAsset>(path);
  return single ? single->GetSprite() : nullptr;
}

}  // namespace

void SpriteResolver::Install(SpriteLookup lookup) { State().lookup = std::move(lookup); }

std::shared_ptr<Sprite> SpriteResolver::Resolve(const std::string& reference) {
  ResolverState& s = State();
  if (reference.starts_with(kLivePrefix)) {
    uint64_t id = 0;
    const char* first = reference.data() + kLivePrefix.size();
    const char* last = reference.data() + reference.size();
    if (std::from_chars(first, last, id).ptr != last) return nullptr;
    auto it = s.live.find(id);
    return it == s.live.end() ? nullptr : it->second.sprite.lock();
  }
  if (s.lookup) return s.lookup(reference);
  // While any image still shows the sprite of a path, a clone gets that very sprite instead of
  // decoding the picture again.
  static std::map<std::string, std::weak_ptr<Sprite>, std::less<>> shown;
  static uint64_t generation = 0;
  if (generation != Resources::SourceGeneration()) {
    shown.clear();
    generation = Resources::SourceGeneration();
  }
  if (auto it = shown.find(reference); it != shown.end()) {
    if (auto sprite = it->second.lock()) return sprite;
    shown.erase(it);
  }
  auto sprite = FromResources(reference);
  if (sprite) shown[reference] = sprite;
  return sprite;
}

std::string SpriteResolver::LiveHandle(const std::shared_ptr<Sprite>& sprite) {
  if (!sprite) return {};
  ResolverState& s = State();
  // Forget sprites that are gone, so the table never outgrows the sprites alive.
  for (auto it = s.live.begin(); it != s.live.end();) {
    if (it->second.sprite.expired()) {
      s.idOf.erase(it->second.address);
      it = s.live.erase(it);
    } else {
      ++it;
    }
  }
  auto known = s.idOf.find(sprite.get());
  uint64_t id;
  if (known != s.idOf.end()) {
    id = known->second;
  } else {
    id = ++s.lastId;
    s.live[id] = {sprite, sprite.get()};
    s.idOf[sprite.get()] = id;
  }
  return std::string(kLivePrefix) + std::to_string(id);
}

}  // namespace engine
