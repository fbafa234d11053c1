#pragma once
// Hooks raised by GlobalDataManager: UpdateScore with the new current score before it is stored,
// UpdatePassLvl whenever the highest unlocked level is written, GameStarted with the run's game
// count as a game starts (start-up hands that one to the analytics). Subscribers bind their
// subscription to themselves, so a destroyed label is never called.
#include "engine/core/action.h"

namespace plumora {

class UpdataManager {
 public:
  static inline engine::Action<int> UpdateScore;
  static inline engine::Action<> UpdatePassLvl;
  static inline engine::Action<int> GameStarted;
};

}  // namespace plumora
