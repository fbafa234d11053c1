/*
 * Turns each asset file into a checked, read-only config object and stores it in the controller.
 * Load awaits LoadAsset for one kind at a time; LoadAsset fetches the text, and Decode parses it,
 * reads its members and runs Process where the kind has one. A failure comes back as a null
 * pointer, with its reason passed on through loadError_.
 */
#include "config/config_controller.h"

#include "engine/app/log.h"
#include "engine/assets/basic_assets.h"
#include "engine/assets/resources.h"

namespace plumora {
namespace {

// The asset of kind T from its file; null with the reason in `error`, led by the asset's path.
template <class T>
std::shared_ptr<T> Decode(const engine::TextAsset* text, std::string& error) {
  std::string path = T::kPath;
  if (!text) {
    error = path + ": the file is missing";
    return nullptr;
  }
  std::optional<nlohmann::json> json = ParseJson(text->Text(), error);
  if (!json) {
    error = path + ": " + error;
    return nullptr;
  }
  auto config = std::make_shared<T>();
  // `members` keeps references to the JSON and to `error`, so both must outlive it. `error` must
  // still be empty here, or every read would fail at once.
  JsonMembers members(*json, error, path);
  T::Read(members, *config);
  if (!members.Ok()) return nullptr;
  // Only the kinds with lists to index have a Process; for the others this block is not compiled.
  if constexpr (requires { config->Process(); }) {
    if (std::optional<std::string> problem = config->Process()) {
      error = path + ", " + *problem;
      return nullptr;
    }
  }
  return config;
}

}  // namespace

template <class T>
engine::Task<std::shared_ptr<const T>> ConfigController::LoadAsset() {
  std::shared_ptr<engine::TextAsset> text = co_await engine::Resources::LoadAsync<engine::TextAsset>(T::kPath);
  std::string error;
  std::shared_ptr<const T> config = Decode<T>(text.get(), error);
  if (!config) {
    engine::Log::Error("config asset: {}", error);
    // Load returns this text when it sees the null pointer, so it must be set before returning.
    loadError_ = error;
  }
  co_return config;
}

engine::Task<std::optional<std::string>> ConfigController::Load() {
  // One statement per asset: g++ 12 miscompiles a co_await inside && or ||.
  loadError_.reset();
  watermelonSizeConfig = co_await LoadAsset<WatermelonSizeConfig>();
  if (!watermelonSizeConfig) co_return loadError_;
  rankTextConfig = co_await LoadAsset<RankTextConfig>();
  if (!rankTextConfig) co_return loadError_;
  watermelonAltasConfig = co_await LoadAsset<WatermelonAltasConfig>();
  if (!watermelonAltasConfig) co_return loadError_;
  gameSettingConfig = co_await LoadAsset<GameSettingConfig>();
  if (!gameSettingConfig) co_return loadError_;
  gameBaseConfig = co_await LoadAsset<GameBaseConfig>();
  if (!gameBaseConfig) co_return loadError_;
  co_await engine::Wait::Frames(1);
  co_return std::nullopt;
}

}  // namespace plumora
