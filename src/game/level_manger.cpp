/*
 * Stamps a game's start and end; GetGameTakesTime is meaningful only after EndGame.
 */
#include "game/level_manger.h"

namespace plumora {

void LevelManger::StartGame(engine::UtcTime start, int merges) {
  gameStartTime = start;
  mergeCount = merges;
}

void LevelManger::EndGame() { gameEndTime = engine::Clock::Current().Now(); }

}  // namespace plumora
