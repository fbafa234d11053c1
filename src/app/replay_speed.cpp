/*
 * Pause and speed are separate state, so slower pressed while paused at 4 resumes at 2; the clamps
 * hold 1 to 8.
 */
#include "app/replay_speed.h"

#include <algorithm>

namespace plumora {

void ReplaySpeed::Press(engine::WatchKey key) {
  switch (key) {
    case engine::WatchKey::PauseResume: paused_ = !paused_; break;
    case engine::WatchKey::Faster: factor_ = std::min(factor_ * 2, kFastest); break;
    case engine::WatchKey::Slower: factor_ = std::max(factor_ / 2, 1); break;
    case engine::WatchKey::Leave: break;
  }
}

}  // namespace plumora
