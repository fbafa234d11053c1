#pragma once
// The whole game, booted once per fuzzing process, headless, with its player data in memory and
// start-up run to the main menu, for the targets that feed what they read to the game itself.
#include "engine/app/log.h"
#include "support/harness.h"

namespace plumora::fuzzing {

inline testing::GameHarness& BootedGame() {
  static testing::GameHarness* game = [] {
    engine::Log::SetEnabled(false);
    auto* booted = new testing::GameHarness();  // lives as long as the process
    booted->RunSeconds(2);
    return booted;
  }();
  return *game;
}

}  // namespace plumora::fuzzing
