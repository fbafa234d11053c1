#pragma once
// Puts the game into a started engine: registers the game's components and builds the one scene,
// whose AppInit runs the start-up routine.
#include <functional>
#include <string>

#include "engine/app/engine.h"

namespace plumora {

// The template of the game's one scene.
inline constexpr const char* kMainScenePath = "Scenes/Main";

bool BootGame(engine::Engine& engine, std::string& error);

// A run without a window at the given screen size, its player data in memory.
engine::EngineSetup HeadlessSetup(int width, int height);

// Starts the engine and boots the game in it. `beforeBoot` runs in between, once the player store
// is open and before the start-up reads it: whatever the run must find already stored goes there.
bool StartGame(engine::Engine& engine, const std::function<void()>& beforeBoot, std::string& error);

}  // namespace plumora
