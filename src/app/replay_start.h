#pragma once
// Starts a recorded game again in an engine of its own: the game of this build booted on an empty
// in-memory store, the records the game read at its start restored, the menu settled, and the
// recorded mode and level started at the recorded point of the next frame with the recorded seed.
// The caller then feeds the recorded frames. Whatever the replay writes stays in that store: the
// player's own data never sees it.
#include <optional>
#include <string>

#include "engine/app/engine.h"
#include "engine/replay/recording.h"

namespace plumora {

// A replayed game is no new score: while one of these lives, no rank service is reached. The
// service named before comes back with its end, so a game played after a replay in the same
// process (a checker going through many recordings, then a real game) is submitted as before.
class NoRankServiceWhileReplaying {
 public:
  NoRankServiceWhileReplaying();
  ~NoRankServiceWhileReplaying();
  NoRankServiceWhileReplaying(const NoRankServiceWhileReplaying&) = delete;
  NoRankServiceWhileReplaying& operator=(const NoRankServiceWhileReplaying&) = delete;

 private:
  std::optional<std::string> named_;
};

// The engine must be made with ReplaySetup and outlived by `quiet`; false with `error` when the
// game cannot start.
engine::EngineSetup ReplaySetup(const engine::Recording& recording, engine::LaunchOptions options);
bool StartReplay(engine::Engine& engine, const engine::Recording& recording, const NoRankServiceWhileReplaying& quiet,
                 std::string& error);

}  // namespace plumora
