/*
 * Fetches the table files as JSON text assets and publishes the loaded tables through plain
 * pointers. OnInit gives LoadTableFile to Tables::Load; on failure it logs and keeps the error,
 * and the pointers stay null.
 */
#include "config/tavol_config_controller.h"

#include "engine/assets/basic_assets.h"
#include "engine/assets/resources.h"

namespace plumora {

std::optional<nlohmann::json> TavolConfigController::LoadTableFile(const std::string& name, std::string& error) {
  std::shared_ptr<engine::TextAsset> text =
      engine::Resources::Load<engine::TextAsset>(std::string(kTableFolder) + name);
  if (!text) {
    error = "the file is missing";
    return std::nullopt;
  }
  return ParseJson(text->Text(), error);
}

void TavolConfigController::OnInit() {
  std::string error;
  tables_ = Tables::Load(LoadTableFile, error);
  if (!tables_) {
    engine::Log::Error("data tables: {}", error);
    loadError_ = error;
    return;
  }
  // These point into the object tables_ owns, so they are valid only as long as it is held.
  tavol_WatermelonSkinConfig = &tables_->Tavol_WatermelonSkinConfig;
  tavolWatermelon_Skin_Level_RelationshipConfig = &tables_->TavolWatermelon_Skin_Level_RelationshipConfig;
  tavolSkin_UIIDFix_Config = &tables_->TavolSkin_UIIDFix_Config;
  tavolDailyCheckInConfig = &tables_->TavolDailyCheckInConfig;
  tavolGameActivityConfig = &tables_->TavolGameActivityConfig;
}

}  // namespace plumora
