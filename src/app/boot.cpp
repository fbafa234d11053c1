#include "app/boot.h"

#include <fmt/format.h>

#include "app/app_init.h"
#include "app/cover_loading_dots.h"
#include "config/localization_text.h"
#include "engine/assets/resources.h"
#include "engine/gui/sorting_layers.h"
#include "engine/physics/layers.h"
#include "engine/scene/template.h"
#include "game/game_components.h"
#include "game/play_box_layout.h"
#include "game/watermelon.h"
#include "rank/rank_components.h"
#include "rewards/rewards_components.h"
#include "services/analytics/analytics_sdk_manager.h"
#include "services/service_components.h"
#include "skins/skin_components.h"
#include "ui/popups/popup_components.h"
#include "ui/popups/problem_notice.h"
#include "ui/ui_components.h"
#include "ui/widgets/widgets.h"

namespace plumora {
namespace {

// Game components that templates may name.
void RegisterGameComponents() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  AppInit::Register();
  CoverLoadingDots::Register();
  LocalizationText::Register();
  RegisterUiComponents();
  RegisterPopupComponents();
  RegisterWidgets();
  RegisterSkinComponents();
  RegisterRewardsComponents();
  RegisterMergePlayComponents();
  RegisterServiceComponents();
  RegisterRankComponents();
}

// The play field's own layers. Pieces look "Collider" and "Lose" up by name; landed pieces move to
// number 9 itself.
void NameGameLayers() {
  engine::LayerMask::SetLayerName(8, "Collider");
  engine::LayerMask::SetLayerName(Watermelon::kLandedLayer, "Landed");
  engine::LayerMask::SetLayerName(10, "Lose");
}

}  // namespace

bool BootGame(engine::Engine& engine, std::string& error) {
  RegisterGameComponents();
  // "pop" draws the settings window's parts above the rest of the interface.
  engine::SortingLayers::SetNames({"Default", "pop"});
  NameGameLayers();
  // Saved boards are held to the box the play window lays out, before it ever opens.
  PlayBox::SetSource(&LaidOutPlayBox);
  // Before anything loads, so that every file that fails from here on is told to the player.
  ProblemNotice::Instance();
  // Before the scene's first frame: whatever the game reports from then on waits for this game's
  // own check of the services, and goes to this game's data folder.
  AnalyticsSDKManager::Instance().Start();
  auto scene = engine::Resources::Load<engine::Template>(kMainScenePath);
  if (!scene) {
    error = engine::Resources::Failure<engine::Template>(kMainScenePath)
                .value_or(fmt::format("the game's scene '{}' could not be loaded from {}", kMainScenePath,
                                      engine::Resources::Root().string()));
    return false;
  }
  scene->Instantiate(nullptr, engine.GetScene());
  // A scene without its start-up would stay black for ever.
  if (!engine.GetScene().FindObjectOfType<AppInit>()) {
    error = fmt::format("the game's scene '{}' holds no start-up (AppInit)", kMainScenePath);
    return false;
  }
  return true;
}

engine::EngineSetup HeadlessSetup(int width, int height) {
  engine::EngineSetup setup;
  setup.options.headless = true;
  setup.options.windowWidth = width;
  setup.options.windowHeight = height;
  setup.memoryStore = true;
  return setup;
}

bool StartGame(engine::Engine& engine, const std::function<void()>& beforeBoot, std::string& error) {
  if (!engine.Start(error)) {
    error = "the game could not start: " + error;
    return false;
  }
  beforeBoot();
  if (!BootGame(engine, error)) {
    error = "the game could not boot: " + error;
    return false;
  }
  return true;
}

}  // namespace plumora
