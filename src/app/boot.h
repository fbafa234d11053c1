#pragma once
// Puts the game into a started engine: registers the game's components and builds the one scene,
// whose AppInit runs the start-up routine.
#include <string>

#include "engine/app/engine.h"

namespace plumora {

// The template of the game's one scene.
inline constexpr const char* kMainScenePath = "Scenes/Main";

bool BootGame(engine::Engine& engine, std::string& error);

}  // namespace plumora
