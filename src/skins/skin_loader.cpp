/*
 * Turns a slot or a skin id into something visible on the loader's node. Both SetData forms settle
 * on a record in watermelonSkin and hand over to Load, which falls back to the slot's first skin
 * and then branches on the record's load method. An image ends in img_Show, while a template goes
 * through Place, either at once or, for a background, after an awaited read. AfterLoadCallBack may
 * therefore be raised after SetData has returned.
 */
#include "skins/skin_loader.h"

#include "config/tavol_config_controller.h"
#include "engine/app/log.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene.h"
#include "engine/task/scheduler.h"
#include "save/player_save_player_data_manager.h"
#include "skins/skin_manager.h"

namespace plumora {

void SkinLoader::SetData(SkinType slot) {
  skin_Type = slot;
  const WatermelonSkinSave_Group* group = PlayerSave_PlayerDataManager::Instance().GetWatermelonSkinSaveData(slot);
  const Tavol_WatermelonSkinConfig* skins = TavolConfigController::Instance().tavol_WatermelonSkinConfig;
  // A stored choice whose id the table lacks counts as no choice: watermelonSkin keeps its earlier
  // value.
  if (group && group->WatermelonSkinDatas_Choose && skins)
    if (const SkinData* chosen = skins->GetOrDefault(group->WatermelonSkinDatas_Choose->SkinID)) watermelonSkin = chosen;
  Load();
}

void SkinLoader::SetData(int skinID) {
  const Tavol_WatermelonSkinConfig* skins = TavolConfigController::Instance().tavol_WatermelonSkinConfig;
  const SkinData* skin = skins ? skins->GetOrDefault(skinID) : nullptr;
  if (!skin) {
    engine::Log::Error("皮肤{}不存在", skinID);
    return;
  }
  // skin_Type is not touched here, so it may name another slot than the skin now shown.
  watermelonSkin = skin;
  Load();
}

void SkinLoader::Load() {
  if (!watermelonSkin) {
    const Tavol_WatermelonSkinConfig* skins = TavolConfigController::Instance().tavol_WatermelonSkinConfig;
    if (skins) {
      // The list is tested for being empty because front() on an empty one is undefined.
      auto slot = skins->DataMap_SkinType().find(skin_Type);
      if (slot != skins->DataMap_SkinType().end() && !slot->second.empty()) watermelonSkin = slot->second.front();
    }
    if (!watermelonSkin) {
      engine::Log::Error("皮肤类型{}没有皮肤", NameOf(skin_Type));
      return;
    }
  }
  if (watermelonSkin->SkinLoadMethod == Skin_LoadMethod::Sprite)
    LoadSprite();
  else
    LoadTemplate();
}

void SkinLoader::LoadSprite() {
  if (engine::Image* image = img_Show.Get()) {
    // A missing image clears the target rather than leaving another skin's picture in place.
    image->SetSprite(SkinManager::Instance().LoadSkinSprite(*watermelonSkin));
    return;
  }
  engine::Log::Warning("文件不适配，不作操作");
}

void SkinLoader::LoadTemplate() {
  if (watermelonSkin->SkinType == SkinType::BG) {
    // Backgrounds are large; they are read off the main thread and placed when they arrive.
    engine::TaskScheduler::Current().Start(LoadBackground(watermelonSkin), this);
    return;
  }
  // Without a template the method returns before Place, so the clone placed earlier stays visible.
  std::shared_ptr<const engine::Template> prefab = SkinManager::Instance().LoadSkinPrefab(*watermelonSkin);
  if (!prefab) {
    engine::Log::Warning("文件不适配，不作操作");
    return;
  }
  Place(*prefab);
}

engine::Task<> SkinLoader::LoadBackground(const SkinData* skin) {
  std::shared_ptr<const engine::Template> prefab = co_await SkinManager::Instance().LoadSkinBGPrefab(*skin);
  if (!prefab) {
    engine::Log::Warning("文件不适配，不作操作");
    co_return;
  }
  Place(*prefab);
}

void SkinLoader::Place(const engine::Template& prefab) {
  engine::SceneNode* parent = trans_LoadParent ? trans_LoadParent.Get() : &Node();
  engine::SceneNode& instance = prefab.Instantiate(parent);
  instance.SetActive(true);
  instance.SetLocalScale(engine::Vector3::One());
  // A node with a rectangle is placed relative to its anchors, a plain node relative to its
  // parent's origin.
  if (instance.HasRect())
    instance.SetAnchoredPosition({});
  else
    instance.SetLocalPosition({});
  // The old clone goes only once the new one is in place, and before tempObj is overwritten;
  // otherwise nothing would refer to it any more and it would stay under the parent.
  if (engine::SceneNode* previous = tempObj.Get()) engine::Destroy(*previous);
  tempObj = &instance;
  AfterLoad(instance);
}

void SkinLoader::AfterLoad(engine::SceneNode& /*instance*/) {
  if (AfterLoadCallBack) AfterLoadCallBack();
}

void SkinLoader::Register() {
  engine::ComponentRegistry::Global().Register<SkinLoader>("SkinLoader", [](engine::ComponentBinder<SkinLoader>& b) {
    b.Field("skin_Type", &SkinLoader::skin_Type)
        .Field("img_Show", &SkinLoader::img_Show)
        .Field("trans_LoadParent", &SkinLoader::trans_LoadParent);
  });
}

}  // namespace plumora
