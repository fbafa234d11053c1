#pragma once
// How fast a watched recording plays: real speed at first; the pause key stops and resumes it,
// faster doubles the speed up to kFastest, slower halves it back towards real speed. A pause keeps
// the speed it had.
#include "engine/app/engine.h"

namespace plumora {

class ReplaySpeed {
 public:
  static constexpr int kFastest = 8;

  void Press(engine::WatchKey key);
  bool Paused() const { return paused_; }
  // Recorded seconds played per real second while not paused: 1, 2, 4 or 8.
  int Factor() const { return factor_; }

 private:
  bool paused_ = false;
  int factor_ = 1;
};

}  // namespace plumora
