#include "engine/platform/game_run.h"

namespace engine {

// A page holds one game: there is no second run to start.
bool GameRun::Supported() { return false; }

void GameRun::SetProgram(std::filesystem::path) {}

std::optional<GameRun> GameRun::Start(const std::vector<std::string>&, std::string& error) {
  error = "the browser runs one game per page";
  return std::nullopt;
}

GameRun::GameRun(GameRun&& other) noexcept : pid_(other.pid_), ended_(true) {}

GameRun& GameRun::operator=(GameRun&&) noexcept { return *this; }

GameRun::~GameRun() = default;

void GameRun::WaitForEnd() {}

bool GameRun::Ended() { return true; }

}  // namespace engine
