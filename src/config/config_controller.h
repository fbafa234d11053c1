#pragma once
// Loads the five configuration assets once, at start-up, one after the other, and holds them for
// the rest of the run. Until Load() has read an asset its reference is empty. All five are needed
// by a shipped game, so the first one that is missing or malformed stops the load, and the error
// (naming the file and the member) is what Load() returns, for start-up to show on its cover.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/scene_singleton.h"
#include "config/config_assets.h"
#include "engine/task/task.h"

namespace plumora {

class ConfigController : public SceneSingleton<ConfigController> {
 public:
  static std::string_view TypeName() { return "ConfigController"; }

  std::shared_ptr<const WatermelonSizeConfig> watermelonSizeConfig;
  std::shared_ptr<const RankTextConfig> rankTextConfig;
  std::shared_ptr<const WatermelonAltasConfig> watermelonAltasConfig;
  std::shared_ptr<const GameSettingConfig> gameSettingConfig;
  std::shared_ptr<const GameBaseConfig> gameBaseConfig;

  const WatermelonSizeConfig* GetWatermelonSizeConfig() const { return watermelonSizeConfig.get(); }
  const RankTextConfig* GetRankTextConfig() const { return rankTextConfig.get(); }
  const WatermelonAltasConfig* GetWatermelonAltasConfig() const { return watermelonAltasConfig.get(); }
  const GameSettingConfig* GetGameSettingConfig() const { return gameSettingConfig.get(); }
  const GameBaseConfig* GetGameBaseConfig() const { return gameBaseConfig.get(); }

  // Loads the assets in the order sizes, rank texts, skin sets, game settings, base values, each
  // asynchronously and each after the previous one is done, then waits one frame. Returns the
  // error that stopped it, if any; the assets loaded before it stay.
  engine::Task<std::optional<std::string>> Load();

  // Why the last Load() stopped, if it did.
  const std::optional<std::string>& LoadError() const { return loadError_; }

 private:
  void OnInit() override {}

  template <class T>
  engine::Task<std::shared_ptr<const T>> LoadAsset();

  std::optional<std::string> loadError_;
};

}  // namespace plumora
