#pragma once
// Hooks raised by GlobalDataManager: UpdateScore with the new current score before it is stored,
// UpdatePassLvl whenever the highest unlocked level is written. Subscribers bind their
// subscription to themselves, so a destroyed label is never called.
#include "engine/core/action.h"

namespace plumora {

class UpdataManager {
 public:
  static inline engine::Action<int> UpdateScore;
  static inline engine::Action<> UpdatePassLvl;
};

}  // namespace plumora
