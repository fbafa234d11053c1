#pragma once
// Another run of the game's own program beside this one, for work that needs an engine of its own
// (watching a recording) while this run waits for it. A desktop starts the program again; the
// browser runs one game per page and starts none.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class GameRun {
 public:
  // Whether this platform can start another run at all.
  static bool Supported();
  // The program later runs start: this one's own by default (a test's executable is not the game).
  static void SetProgram(std::filesystem::path program);

  // The program with `arguments`; nothing, with `error`, when it could not be started.
  static std::optional<GameRun> Start(const std::vector<std::string>& arguments, std::string& error);

  GameRun(GameRun&& other) noexcept;
  GameRun& operator=(GameRun&& other) noexcept;
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;
  // A run still going when this goes is waited for: it is never left behind as a zombie.
  ~GameRun();

  // Whether the run has ended; asks without waiting.
  bool Ended();

 private:
  explicit GameRun(int pid) : pid_(pid) {}
  void WaitForEnd();
  int pid_ = -1;
  bool ended_ = false;
};

}  // namespace engine
