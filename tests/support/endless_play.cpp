/*
 * Plays by pointer events and game frames, and answers false as soon as a window, a button or the
 * playing state is missing. ReachMenu comes first, then Open, Drop and GoHome; GoHome ends with
 * the menu taking taps again, so another Open can follow. The window lookups ask for no creation
 * and no showing, so checking the state does not change it.
 */
#include "support/endless_play.h"

#include <optional>

#include "app/app_init.h"
#include "app/auto_player.h"
#include "engine/gui/input.h"
#include "game/panel_main_game.h"
#include "ui/ui.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora::testing {
namespace {

Panel_MainGame* PlayWindow() {
  UIManager* ui = UIManager::InstanceNotAutoCreate();
  if (!ui || !ui->IsWindowShown<Panel_MainGame>()) return nullptr;
  return ui->GetWindow<Panel_MainGame>(AutoCreate::No, AutoShow::No);
}

Panel_Welcome* Menu() {
  UIManager* ui = UIManager::InstanceNotAutoCreate();
  return ui ? ui->GetWindow<Panel_Welcome>(AutoCreate::No, AutoShow::No) : nullptr;
}

bool MenuTakesTaps() {
  Panel_Welcome* menu = Menu();
  // Menu() has found a window by the time Instance() is called, so the manager already exists.
  return menu && menu->IsShown() && !menu->IsLock() && !UIManager::Instance().IsWindowShown<Panel_MainGame>();
}

// The window's own button of that name (the menu and the play window share names).
bool TapIn(GameHarness& game, BaseWindow* window, std::string_view name) {
  engine::SceneNode* button = window ? window->Node().FindDescendant(name) : nullptr;
  if (!button || !button->ActiveInHierarchy()) return false;
  engine::Vector2 at = game.ScreenCenter(*button);
  engine::Input::PointerDown(0, at);
  game.RunFrames(1);
  // No frame runs after the release here; the callers run the frames that follow it.
  engine::Input::PointerUp(0, at);
  return true;
}

}  // namespace

bool EndlessPlay::ReachMenu() {
  auto* init = game_.Scene().FindObjectOfType<AppInit>();
  return init && game_.RunUntil([&] { return init->Finished() && MenuTakesTaps(); }, 5);
}

bool EndlessPlay::Open(const char* button) {
  // The menu's buttons settle in after it shows.
  game_.RunSeconds(1);
  if (!TapIn(game_, Menu(), button)) return false;
  return game_.RunUntil(
      [] {
        Panel_MainGame* window = PlayWindow();
        return window && window->State() == GameState::playing && window->HeldWatermelon();
      },
      5);
}

bool EndlessPlay::Drop(int count) {
  Panel_MainGame* window = PlayWindow();
  std::optional<PieceBoxWatch> watch = window ? PieceBoxWatch::For(*window) : std::nullopt;
  if (!watch) return false;
  hand_.Reset();
  int dropped = 0;
  const void* held = window->HeldWatermelon();
  // The limit is a minute of game time at 60 frames a second. After the last counted fruit the
  // loop goes on until the hand has finished its movement.
  for (int frame = 0; frame < 60 * 60 && (dropped < count || hand_.Dropping()); ++frame) {
    if (window->State() != GameState::playing) return false;
    if (hand_.Dropping())
      hand_.StepDrop(*window);
    else if (dropped < count && window->HeldWatermelon() && !hand_.BeginDrop(*window, watch->box(), {}))
      return false;
    game_.RunFrames(1);
    hand_.FrameDone();
    // A fruit counts when the window held one after the previous frame and holds none now, so a
    // drop just begun is not counted yet.
    if (held && !window->HeldWatermelon()) ++dropped;
    held = window->HeldWatermelon();
  }
  game_.RunSeconds(0.5f);
  // Also false when the frame limit ended the loop early.
  return dropped == count;
}

bool EndlessPlay::GoHome() {
  if (!TapIn(game_, PlayWindow(), "btn_pause")) return false;
  game_.RunSeconds(0.6f);
  if (!TapIn(game_, PlayWindow(), "btn_main")) return false;
  return game_.RunUntil(MenuTakesTaps, 5);
}

}  // namespace plumora::testing
