/*
 * Holds one level game at a time, so saving a game replaces whichever level's was there, and
 * checks its board by the endless board's rules.
 */
#include "save/player_save_check_point_manager.h"

#include <utility>

#include "save/saved_board_check.h"

namespace plumora {

std::string PlayerSave_CheckPointManager::Check(const PlayerSave_CheckPointData& game) {
  return SavedBoardProblem(game.board);
}

const PlayerSave_CheckPointData* PlayerSave_CheckPointManager::SavedGameOf(int checkPoint) {
  const PlayerSave_CheckPointData& game = data();
  // Without the > 0 test, asking for level 0 would match the empty record.
  return game.checkPoint == checkPoint && checkPoint > 0 ? &game : nullptr;
}

void PlayerSave_CheckPointManager::SaveGame(PlayerSave_CheckPointData game) {
  record_.Get() = std::move(game);
  record_.Save();
}

void PlayerSave_CheckPointManager::Clean() {
  if (record_.Get().checkPoint == 0) return;
  record_.Get() = {};
  record_.Save();
}

}  // namespace plumora
