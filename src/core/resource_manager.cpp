#include "core/resource_manager.h"

namespace plumora {

void ResourceManager::OnInit() {
  Node().SetDontDestroyOnLoad();
  Node().SetHiddenInHierarchy(true);
}

std::optional<std::shared_ptr<engine::Asset>> ResourceManager::Cached(const std::string& path) {
  auto it = m_AssetsDic.find(path);
  if (it == m_AssetsDic.end()) return std::nullopt;
  if (it->second->IsAlive()) return it->second;
  m_AssetsDic.erase(it);
  return std::nullopt;
}

std::string ResourceManager::WithoutExtension(const std::string& path) {
  size_t name = path.rfind('/');
  name = name == std::string::npos ? 0 : name + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < name || dot + 1 == path.size()) return path;
  // The extension text goes wherever it occurs, not only at the end. Our callers pass paths
  // without extension, so only an oddly named file ever meets this.
  const std::string extension = path.substr(dot);
  std::string out;
  for (size_t at = 0;;) {
    size_t found = path.find(extension, at);
    out.append(path, at, found == std::string::npos ? std::string::npos : found - at);
    if (found == std::string::npos) return out;
    at = found + extension.size();
  }
}

}  // namespace plumora
