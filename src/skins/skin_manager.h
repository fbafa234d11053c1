#pragma once
// Finds the look of a skin: its image in the skin atlas, or its object template at
// "SkinPrefab/<slot name>/<skin name>" ("SkinPrefab/Watermelon_3/Fruit_Plum", "SkinPrefab/BG/...").
// Templates are kept by skin name for the rest of the run, so reskinning a fruit costs one clone.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/scene_singleton.h"
#include "config/tavol_records.h"
#include "engine/render/sprite.h"
#include "engine/scene/template.h"
#include "engine/task/task.h"

namespace plumora {

class SkinManager : public SceneSingleton<SkinManager> {
 public:
  static std::string_view TypeName() { return "SkinManager"; }

  // Where the template of `skin` lives.
  static std::string PrefabPath(const SkinData& skin);

  // The skin's image in the skin atlas; empty when there is none.
  std::shared_ptr<engine::Sprite> LoadSkinSprite(const SkinData& skin);
  // The template of a template skin, loaded now; empty (with a warning) for an image skin or a
  // missing template.
  std::shared_ptr<const engine::Template> LoadSkinPrefab(const SkinData& skin);
  // The same for the large background templates, read in the background. A template read this
  // way is not kept, as the background is loaded again only when the player changes it.
  engine::Task<std::shared_ptr<const engine::Template>> LoadSkinBGPrefab(const SkinData& skin);

  std::map<std::string, std::shared_ptr<const engine::Template>, std::less<>> skinPrefabDic;

 private:
  // The skins' step of start-up, right after the record managers: the player's owned and chosen
  // skins are fixed up (migration, free defaults) before anything is drawn with them.
  void OnInit() override;
  // True for a template skin; an image skin has no template, which is logged.
  bool CheckTemplateSkin(const SkinData& skin) const;
};

}  // namespace plumora
