#pragma once
// Raised with the stored value whenever the best or the last score is written.
#include "engine/core/action.h"

namespace plumora {

class GameResponse {
 public:
  static inline engine::Action<int> OnUpdateScore;
};

}  // namespace plumora
