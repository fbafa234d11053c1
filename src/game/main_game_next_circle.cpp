/*
 * The first enable gives each cell the skin type its level has in the skin-level table and keeps
 * the loaders; later enables only refresh those kept.
 */
#include "game/main_game_next_circle.h"

#include "config/tavol_config_controller.h"
#include "engine/app/log.h"
#include "engine/scene/component_registry.h"

namespace plumora {

void MainGame_NextCircle::OnEnable() {
  if (!isInit) {
    FirstShow();
    return;
  }
  for (auto& loader : point_WatermelonSkins)
    if (loader) loader->Refresh();
}

void MainGame_NextCircle::FirstShow() {
  const auto* table = TavolConfigController::Instance().GetTavolWatermelon_Skin_Level_RelationshipConfig();
  engine::SceneNode& holder = group ? *group : Node();
  std::vector<NextCircleLoader*> loaders = holder.GetComponentsInChildren<NextCircleLoader>(engine::IncludeInactive::Yes);
  // On a wrong count nothing is kept and isInit stays false, so the next enable searches again.
  if (loaders.size() != 11) {
    engine::Log::Error("MainGame_NextCircle数量不等于11！");
    return;
  }
  isInit = true;
  for (int level = 1; level <= 11; ++level) {
    NextCircleLoader* loader = loaders[level - 1];
    point_WatermelonSkins.emplace_back(loader);
    const auto* row = table ? table->GetByLevel(level) : nullptr;
    // Without a table or a row for it, a level falls back to its own place counted from zero:
    // level 3 gets the SkinType of value 2.
    loader->SetData(row ? row->SkinType : static_cast<SkinType>(level - 1));
  }
}

void MainGame_NextCircle::Register() {
  engine::ComponentRegistry::Global().Register<MainGame_NextCircle>(
      "MainGame_NextCircle", [](auto& b) { b.Field("group", &MainGame_NextCircle::group); });
}

}  // namespace plumora
