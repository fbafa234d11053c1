// Linked only into the browser benchmark's page (plumora_bench.js): fills the open play window's
// box with resting pieces, as the native game benchmark's board does, so the browser's frame at
// that many pieces can be set beside the native one.
#include <emscripten.h>

#include "game/panel_main_game.h"
#include "game/watermelon.h"
#include "game/watermelon_creater.h"
#include "ui/ui.h"

// Level-1 fruit in a grid, not allowed to merge, so the board keeps its size while it settles;
// the contact script still runs for every touching pair. The number placed, 0 without a play
// window.
extern "C" EMSCRIPTEN_KEEPALIVE int plumora_bench_board(int count) {
  using namespace plumora;
  UIManager* ui = UIManager::InstanceNotAutoCreate();
  Panel_MainGame* game = ui ? ui->GetWindow<Panel_MainGame>(AutoCreate::No, AutoShow::No) : nullptr;
  if (!game || !game->Creater()) return 0;
  engine::SceneNode& container = game->Creater()->GetWatermelonParent();
  const float floor = -container.RectSize().y / 2;
  int placed = 0;
  for (int i = 0; i < count; ++i) {
    Watermelon* piece = Watermelon::Create(container);
    if (!piece) break;
    piece->SetWatermelon(1, true);
    piece->isCollider = false;
    piece->Node().SetLocalPosition(
        {-414.0f + static_cast<float>(i % 10) * 92, floor + 50 + static_cast<float>(i / 10) * 90, 0});
    piece->EnableWatermelon({0, 0});
    ++placed;
  }
  return placed;
}
