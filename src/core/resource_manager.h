#pragma once
// Loads packaged assets by path (window templates, clips under "Sounds/", atlases under "Atlas/")
// and keeps each one for the rest of the run, so it is read and decoded once. The cache holds the
// assets alive; an entry is dropped only when its asset has been unloaded (destroyed), and the
// next request loads it afresh.
//
// A path given with a file extension is loaded and cached under the path without it, and a later
// request with the extension is served from that entry too. Main thread only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/scene_singleton.h"
#include "engine/assets/resources.h"

namespace plumora {

class ResourceManager : public SceneSingleton<ResourceManager> {
 public:
  static std::string_view TypeName() { return "ResourceManager"; }

  // The asset of kind T at `path`; empty when there is none, or when the path is cached as
  // another kind. A missing asset is not remembered, so it is asked for again next time.
  template <engine::AssetKind T>
  std::shared_ptr<T> Load(const std::string& path) {
    if (path.empty()) return nullptr;
    if (auto cached = Cached(path)) return std::dynamic_pointer_cast<T>(*cached);
    std::string key = WithoutExtension(path);
    if (key != path)
      if (auto cached = Cached(key)) return std::dynamic_pointer_cast<T>(*cached);
    std::shared_ptr<T> asset = engine::Resources::Load<T>(key);
    if (asset) m_AssetsDic[key] = asset;
    return asset;
  }

 private:
  void OnInit() override;

  // The live asset cached under `path`; forgets it when it has been destroyed.
  std::optional<std::shared_ptr<engine::Asset>> Cached(const std::string& path);
  // Every occurrence of the extension (a dot and text after the last '/') taken out of `path`.
  static std::string WithoutExtension(const std::string& path);

  std::map<std::string, std::shared_ptr<engine::Asset>, std::less<>> m_AssetsDic;
};

}  // namespace plumora
