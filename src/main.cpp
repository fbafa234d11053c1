// plumora: the game in a window, or headless for screenshots and the built-in player.
#include <cstdio>
#include <string>

#include "app/boot.h"
#include "engine/app/command_line.h"
#include "engine/app/engine.h"

int main(int argc, char** argv) {
  engine::ParsedCommandLine parsed = engine::ParseCommandLine(argc, argv);
  if (!parsed.options) {
    std::fprintf(stderr, "plumora: %s\n\n%s", parsed.error.c_str(), engine::UsageText().c_str());
    return 2;
  }
  if (parsed.options->help) {
    std::fputs(engine::UsageText().c_str(), stdout);
    return 0;
  }

  engine::Engine game(engine::EngineSetup{*parsed.options});
  std::string error;
  if (!game.Start(error) || !plumora::BootGame(game, error)) {
    std::fprintf(stderr, "plumora: %s\n", error.c_str());
    return 1;
  }
  game.Run();
  if (parsed.options->screenshot && !game.Screenshot(*parsed.options->screenshot, error)) {
    std::fprintf(stderr, "plumora: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
