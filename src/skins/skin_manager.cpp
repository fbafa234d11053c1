/*
 * Resolves skin records to images and object templates. Images are left to SpTools; both template
 * loaders pass the CheckTemplateSkin test and then look in skinPrefabDic. LoadSkinPrefab fills
 * that map, while LoadSkinBGPrefab only reads it.
 */
#include "skins/skin_manager.h"

#include "engine/app/log.h"
#include "engine/assets/resources.h"
#include "save/player_save_player_data_manager.h"
#include "skins/sp_tools.h"

namespace plumora {

void SkinManager::OnInit() { PlayerSave_PlayerDataManager::Instance().Fix(); }

std::string SkinManager::PrefabPath(const SkinData& skin) { return "SkinPrefab/" + NameOf(skin.SkinType) + "/" + skin.Name; }

std::shared_ptr<engine::Sprite> SkinManager::LoadSkinSprite(const SkinData& skin) { return SpTools::GetSkinSprite(skin.Name); }

bool SkinManager::CheckTemplateSkin(const SkinData& skin) const {
  if (skin.SkinLoadMethod == Skin_LoadMethod::Template) return true;
  engine::Log::Warning("类型错误！");
  return false;
}

std::shared_ptr<const engine::Template> SkinManager::LoadSkinPrefab(const SkinData& skin) {
  if (!CheckTemplateSkin(skin)) return nullptr;
  // The key is the name without the slot, so template skins need names that differ across slots as
  // well.
  if (auto it = skinPrefabDic.find(skin.Name); it != skinPrefabDic.end()) return it->second;
  std::shared_ptr<const engine::Template> loaded = engine::Resources::Load<engine::Template>(PrefabPath(skin));
  // A failed load is not stored, so the next request tries again.
  if (!loaded) {
    engine::Log::Warning("没有该皮肤预制体{}", skin.Name);
    return nullptr;
  }
  skinPrefabDic[skin.Name] = loaded;
  return loaded;
}

engine::Task<std::shared_ptr<const engine::Template>> SkinManager::LoadSkinBGPrefab(const SkinData& skin) {
  if (!CheckTemplateSkin(skin)) co_return nullptr;
  if (auto it = skinPrefabDic.find(skin.Name); it != skinPrefabDic.end()) co_return it->second;
  // The record may be gone by the time the read is done; keep what the message needs.
  std::string name = skin.Name;
  // The path is built from the record before the coroutine suspends; after the wait, only the
  // local copy of the name is used.
  std::shared_ptr<const engine::Template> loaded = co_await engine::Resources::LoadAsync<engine::Template>(PrefabPath(skin));
  if (!loaded) engine::Log::Warning("没有该皮肤预制体{}", name);
  co_return loaded;
}

}  // namespace plumora
