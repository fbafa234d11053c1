#pragma once
// Loads the data tables at start-up (first of the managers) and hands them to the rest of the game.
// The game cannot run without them: when a file is missing or malformed the tables stay empty and
// LoadError() says which file, record and member, for start-up to show on its cover.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/scene_singleton.h"
#include "config/tavol_tables.h"

namespace plumora {

class TavolConfigController : public SceneSingleton<TavolConfigController> {
 public:
  static std::string_view TypeName() { return "TavolConfigController"; }

  // The five tables the game reads (the item table stays inside Tables); null until loaded.
  const plumora::Tavol_WatermelonSkinConfig* tavol_WatermelonSkinConfig = nullptr;
  const plumora::TavolWatermelon_Skin_Level_RelationshipConfig* tavolWatermelon_Skin_Level_RelationshipConfig = nullptr;
  const plumora::TavolSkin_UIIDFix_Config* tavolSkin_UIIDFix_Config = nullptr;
  const plumora::TavolDailyCheckInConfig* tavolDailyCheckInConfig = nullptr;
  const plumora::TavolGameActivityConfig* tavolGameActivityConfig = nullptr;

  const plumora::Tavol_WatermelonSkinConfig* GetTavol_WatermelonSkinConfig() const {
    return tavol_WatermelonSkinConfig;
  }
  const plumora::TavolWatermelon_Skin_Level_RelationshipConfig* GetTavolWatermelon_Skin_Level_RelationshipConfig()
      const {
    return tavolWatermelon_Skin_Level_RelationshipConfig;
  }
  const plumora::TavolSkin_UIIDFix_Config* GetTavolSkin_UIIDFix_Config() const { return tavolSkin_UIIDFix_Config; }
  const plumora::TavolDailyCheckInConfig* GetTavolDailyCheckInConfig() const { return tavolDailyCheckInConfig; }
  const plumora::TavolGameActivityConfig* GetTavolGameActivityConfig() const { return tavolGameActivityConfig; }

  // All six tables; null until loaded.
  const Tables* GetTables() const { return tables_.get(); }
  // Why the tables could not be loaded, if they could not.
  const std::optional<std::string>& LoadError() const { return loadError_; }

  // The file loader: the text asset kTableFolder + `name`, parsed as JSON.
  static std::optional<nlohmann::json> LoadTableFile(const std::string& name, std::string& error);

 private:
  void OnInit() override;

  std::unique_ptr<const Tables> tables_;
  std::optional<std::string> loadError_;
};

}  // namespace plumora
