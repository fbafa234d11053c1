// libFuzzer target of the saved board. Any bytes must read as a board or as a clear error, never
// crash; and a board the reader and the board check accept must be playable: the play window
// rebuilds every piece inside the box, and after two seconds of play no piece has left it.
//
// The game is booted once, headless, with its player data in memory; each input is played in a
// fresh play window, as Continue would play it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/auto_player.h"
#include "booted_game.h"
#include "engine/json/json_record.h"
#include "game/panel_main_game.h"
#include "game/watermelon_creater.h"
#include "save/player_save_level_manager.h"
#include "save/saved_board_check.h"
#include "ui/ui.h"

namespace {

using plumora::Panel_MainGame;
using plumora::UIManager;

[[noreturn]] void Unplayable(const char* why) {
  std::fprintf(stderr, "a board the check accepts is not playable: %s\n", why);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plumora::testing::GameHarness& game = plumora::fuzzing::BootedGame();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::JsonReadResult<plumora::PlayerSave_LevelData> read = engine::FromJson<plumora::PlayerSave_LevelData>(text);
  if (!read.value || read.value->fruitDatas.empty()) return 0;
  if (!plumora::SavedBoardProblem(*read.value).empty()) return 0;  // refused: kept aside, never played

  plumora::PlayerSave_LevelManager::Instance().data() = *read.value;
  Panel_MainGame* window = UIManager::Instance().ShowWindow<Panel_MainGame>();
  if (!window) Unplayable("the play window does not open");
  if (window->Creater()->GetActiveChildren().size() < read.value->fruitDatas.size())
    Unplayable("pieces were not rebuilt");
  std::optional<plumora::PieceBoxWatch> watch = plumora::PieceBoxWatch::For(*window);
  if (!watch) Unplayable("the play window has no box");
  for (int frame = 0; frame < 120; ++frame) {
    game.RunFrames(1);
    for (const plumora::PieceBoxWatch::Outside& piece : watch->Check(*window))
      if (piece.frames > plumora::PieceBoxWatch::kGraceFrames) Unplayable("a piece left the box");
  }
  UIManager::Instance().DestroyWindow<Panel_MainGame>();
  game.RunFrames(2);
  return 0;
}
