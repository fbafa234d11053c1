/*
 * Fills or empties the endless board's record in place and saves once all its fields are set, so
 * neither method stores a half-changed board.
 */
#include "save/player_save_level_manager.h"

#include <utility>

#include "save/saved_board_check.h"

namespace plumora {

void PlayerSave_LevelManager::SaveChallengeLevelData(int lastScore, int nowWatermelonLevel, int nextWatermelonLevel,
                                                     std::vector<FruitData> fruitDatas,
                                                     engine::UtcTime lastGameStartTime, int lastGameMergeCount) {
  // A reference into the record, so the assignments below are already in what Save writes.
  PlayerSave_LevelData& d = data();
  d.lastScore = lastScore;
  d.nowWatermelonLevel = nowWatermelonLevel;
  d.nextWatermelonLevel = nextWatermelonLevel;
  d.fruitDatas = std::move(fruitDatas);
  d.lastGameStartTime = lastGameStartTime;
  d.lastGameMergeCount = lastGameMergeCount;
  Save();
}

// Static, so record_ can be given its address as a plain function pointer.
std::string PlayerSave_LevelManager::Check(const PlayerSave_LevelData& board) { return SavedBoardProblem(board); }

void PlayerSave_LevelManager::CleanChallengeLevelData() {
  PlayerSave_LevelData& d = data();
  d.lastScore = 0;
  d.fruitDatas.clear();
  Save();
}

}  // namespace plumora
