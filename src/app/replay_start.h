#pragma once
// Starts a recorded game again in an engine of its own: the game of this build booted on an empty
// in-memory store, the records the game read at its start restored, the menu settled, and the
// recorded mode and level started at the recorded point of the next frame with the recorded seed.
// The caller then feeds the recorded frames. Whatever the replay writes stays in that store: the
// player's own data never sees it.
#include <string>

#include "engine/app/engine.h"
#include "engine/replay/recording.h"

namespace plumora {

// The engine must be made with ReplaySetup; false with `error` when the game cannot start. The
// rest of the run submits no score: a replayed game is no new one.
engine::EngineSetup ReplaySetup(const engine::Recording& recording, engine::LaunchOptions options);
bool StartReplay(engine::Engine& engine, const engine::Recording& recording, std::string& error);

}  // namespace plumora
