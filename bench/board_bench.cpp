// Saving the board as the play window does when the game goes to the background: 100 live pieces
// read off the box, the record written and committed to the real SQLite store. Target: under 1 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/app_init.h"
#include "engine/scene/scene.h"
#include "engine/store/player_prefs.h"
#include "game/panel_main_game.h"
#include "game/watermelon.h"
#include "game/watermelon_creater.h"
#include "support/harness.h"
#include "ui/ui.h"

namespace {

void BM_SaveBoardOfHundredPieces(benchmark::State& state) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("plumora_board_bench_" + std::to_string(getpid()));
  {
    plumora::testing::GameHarness harness({.dataDir = dir.string()});
    engine::PlayerPrefs::SetString("UserName", "Bench");
    auto* init = harness.Scene().FindObjectOfType<plumora::AppInit>();
    harness.RunUntil([&] { return init && init->Finished(); }, 3);
    auto* game = plumora::UIManager::Instance().ShowWindow<plumora::Panel_MainGame>();
    harness.RunSeconds(0.5f);
    if (!game) {
      state.SkipWithError("no play window");
      return;
    }
    engine::SceneNode& box = game->Creater()->GetWatermelonParent();
    // Weightless and apart, so the board stays exactly 100 pieces.
    for (int i = 0; i < 100; ++i) {
      plumora::Watermelon* piece = plumora::Watermelon::Create(box);
      piece->SetWatermelon(1 + (i + i / 10) % 2, true);
      piece->Node().SetLocalPosition({-450.0f + (i % 10) * 100, -500.0f + (i / 10) * 100, 0});
      piece->EnableWatermelon({0, 0});
      piece->Body()->SetGravityScale(0);
      piece->gravity = 0;
    }
    harness.RunFrames(2);
    for (auto _ : state) game->Save();
    state.counters["pieces"] = static_cast<double>(game->Creater()->GetWatermelons().size());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveBoardOfHundredPieces)->Unit(benchmark::kMicrosecond);

}  // namespace
