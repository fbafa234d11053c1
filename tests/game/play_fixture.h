#pragma once
// The game booted headless up to the end of start-up, with the endless game shown (or a level,
// for a fixture whose WindowData says so): what every test of the play window starts from.
#include <gtest/gtest.h>

#include <utility>

#include "app/app_init.h"
#include "engine/app/log.h"
#include "engine/gui/input.h"
#include "engine/store/player_prefs.h"
#include "engine/scene/scene.h"
#include "game/panel_main_game.h"
#include "game/watermelon.h"
#include "game/watermelon_creater.h"
#include "support/harness.h"
#include "ui/ui.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora::testing {

// Start-up up to the main menu, for a returning player: no name dialog over the menu, and the
// loading cover out of the way.
inline void StartUpAsReturningPlayer(GameHarness& harness) {
  engine::PlayerPrefs::SetString("UserName", "Tester");
  auto* init = harness.Scene().FindObjectOfType<AppInit>();
  ASSERT_TRUE(init);
  ASSERT_TRUE(harness.RunUntil([&] { return init->Finished(); }, 3));
  if (engine::SceneNode* cover = harness.Find("softLoadingObj")) cover->SetActive(false);
}

class PlayFixture : public ::testing::Test {
 protected:
  explicit PlayFixture(HarnessOptions options = {}) : harness(std::move(options)) {}

  void SetUp() override {
    StartUpAsReturningPlayer(harness);
    if (HasFatalFailure()) return;
    // As the menu's start does: the menu hides under the game, and shows again when it is left.
    UIManager::Instance().HideWindow<Panel_Welcome>(Animate::No);
    game = UIManager::Instance().ShowWindow<Panel_MainGame>(WindowData());
    if (!game)
      for (const auto& line : log.Lines())
        if (line.level >= engine::LogLevel::Warning) ADD_FAILURE() << line.text;
    ASSERT_TRUE(game);
    harness.RunSeconds(0.5f);
  }

  // What the play window is shown with: nothing for the endless game.
  virtual UIWindowContextDataPtr WindowData() { return nullptr; }

  // Taps a part of the play window by name (other windows have buttons of the same names).
  bool TapPart(std::string_view name) { return TapIn(*game, name); }
  // Taps a part of `window` by name.
  bool TapIn(BaseWindow& window, std::string_view name) {
    engine::SceneNode* part = window.Node().FindDescendant(name);
    if (!part || !part->ActiveInHierarchy()) return false;
    engine::Vector2 at = harness.ScreenCenter(*part);
    engine::Input::PointerDown(0, at);
    harness.RunFrames(1);
    engine::Input::PointerUp(0, at);
    harness.RunFrames(1);
    return true;
  }

  // The pieces in the box (not the held one).
  std::vector<Watermelon*> Pieces() const {
    std::vector<Watermelon*> pieces;
    for (engine::SceneNode* node : game->Creater()->GetActiveChildren())
      if (auto* piece = node->GetComponent<Watermelon>()) pieces.push_back(piece);
    return pieces;
  }

  // A resting piece of `level` put straight into the box at `local` (container units).
  Watermelon& Place(int level, engine::Vector2 local) {
    Watermelon* piece = Watermelon::Create(game->Creater()->GetWatermelonParent());
    EXPECT_TRUE(piece);
    piece->SetWatermelon(level, true);
    piece->Node().SetLocalPosition({local.x, local.y, 0});
    piece->EnableWatermelon({0, 0});
    return *piece;
  }

  engine::LogCapture log;
  GameHarness harness;
  Panel_MainGame* game = nullptr;
};

}  // namespace plumora::testing
