// plumora: the game in a window, or headless for screenshots and the built-in player.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/auto_player.h"
#include "app/boot.h"
#include "app/level_auto_player.h"
#include "app/window_directory.h"
#include "core/utils.h"
#include "rank/corvel_rank_helper.h"
#include "app/replay_check.h"
#include "app/replay_viewer.h"
#include "engine/app/command_line.h"
#include "engine/app/engine.h"
#include "engine/platform/error_dialog.h"
#include "ui/popups/problem_notice.h"

namespace {

// The game cannot show its own screens: the reason goes to stderr and, for a player at a window
// with no terminal, into a dialog as well.
int Fatal(const std::string& error, bool headless) {
  std::fprintf(stderr, "plumora: %s\n", error.c_str());
  if (!headless) engine::ShowErrorDialog("Plumora", error);
  return 1;
}

// A run in which start-up, a window or one of the game's files failed ends with status 1, naming
// each failure, so a script or a launcher learns what the player was shown.
int StatusAfterRun(int status) {
  const plumora::ProblemNotice* problems = plumora::ProblemNotice::InstanceNotAutoCreate();
  if (!problems || problems->Failures().empty()) return status;
  for (const std::string& failure : problems->Failures()) std::fprintf(stderr, "plumora: %s\n", failure.c_str());
  return 1;
}

}  // namespace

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

  if (const std::optional<std::string>& file = parsed.options->verifyReplay) {
    if (!parsed.options->headless) {
      std::fprintf(stderr, "plumora: --verify-replay needs --headless\n\n%s", engine::UsageText().c_str());
      return 2;
    }
    // A verification plays the recording alone: no rank service, no player's data.
    setenv("PLUMORA_RANK_URL", "http://127.0.0.1:9/rank", 1);
    plumora::ReplayVerdict verdict = plumora::VerifyRecordingFile(*file);
    std::printf("%s\n", plumora::FormatVerdict(verdict).c_str());
    switch (verdict.kind) {
      case plumora::ReplayVerdict::Kind::Match: return 0;
      case plumora::ReplayVerdict::Kind::Mismatch: return 1;
      case plumora::ReplayVerdict::Kind::Unusable: return 2;
    }
  }

  if (const std::optional<std::string>& file = parsed.options->replay) {
    if (parsed.options->autoplay || parsed.options->autoplayLevels || parsed.options->openWindow) {
      std::fprintf(stderr, "plumora: --replay goes with no built-in player and no --open\n\n%s",
                   engine::UsageText().c_str());
      return 2;
    }
    return plumora::WatchRecordingFile(*parsed.options, *file);
  }

  const bool autoplayLevels = parsed.options->autoplayLevels.has_value();
  const bool autoplay = parsed.options->autoplay.has_value() || autoplayLevels;
  const char* autoplayFlag = autoplayLevels ? "--autoplay-levels" : "--autoplay";
  if (parsed.options->autoplay && autoplayLevels) {
    std::fprintf(stderr, "plumora: --autoplay and --autoplay-levels do not go together\n\n%s", engine::UsageText().c_str());
    return 2;
  }
  if (autoplay && !parsed.options->headless) {
    // Only headless frames last a fixed 1/60 s, which makes a seeded run repeatable.
    std::fprintf(stderr, "plumora: %s needs --headless\n\n%s", autoplayFlag, engine::UsageText().c_str());
    return 2;
  }

  const plumora::OpenableWindow* openWindow = nullptr;
  if (const std::optional<std::string>& name = parsed.options->openWindow) {
    openWindow = plumora::FindOpenableWindow(*name);
    if (!openWindow) {
      std::fprintf(stderr, "plumora: --open knows no window '%s'; the windows are: %s\n", name->c_str(),
                   plumora::OpenableWindowNames().c_str());
      return 2;
    }
    if (autoplay) {
      // The built-in player starts from the bare menu; a window over it would stand in its way.
      std::fprintf(stderr, "plumora: --open and %s do not go together\n\n%s", autoplayFlag, engine::UsageText().c_str());
      return 2;
    }
  }

  // The built-in player's games go to a rank service only when it is named for the run.
  if (parsed.options->rankUrl) {
    plumora::CorvelRankHelper::endpointOverride = *parsed.options->rankUrl;
  } else if (autoplay) {
    plumora::CorvelRankHelper::endpointOverride = "";
  }
  engine::EngineSetup setup;
  setup.options = *parsed.options;
  // The built-in player's games never reach the player's own records and scores, unless it is
  // given a folder of its own to keep them in.
  setup.memoryStore = autoplay && !parsed.options->dataDir;
  engine::Engine game(setup);
  const bool headless = parsed.options->headless;
  std::string error;
  if (!game.Start(error)) return Fatal(error, headless);
  std::optional<uint64_t> seed = parsed.options->seed;
  // The built-in player names the seed it drew, so any run can be played again.
  if (autoplay && !seed) seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  if (seed) plumora::Utils::SetRandomSeed(*seed);
  if (autoplayLevels)
    std::printf("autoplay: levels %d-%d, seed %llu\n", parsed.options->autoplayLevels->first,
                parsed.options->autoplayLevels->second, static_cast<unsigned long long>(*seed));
  else if (autoplay)
    std::printf("autoplay: %d games, seed %llu\n", *parsed.options->autoplay, static_cast<unsigned long long>(*seed));
  if (!plumora::BootGame(game, error)) return Fatal(error, headless);
  if (openWindow) {
    // A headless look at a window ends once its opening animation has settled.
    constexpr float kSettleSeconds = 1;
    bool endsItself = parsed.options->headless && !parsed.options->frames;
    plumora::OpenWindowAfterStartUp(*openWindow, endsItself ? std::optional<float>(kSettleSeconds) : std::nullopt);
  }
  if (autoplay) {
    auto print = [](const std::string& line) {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    };
    bool passed = false;
    if (autoplayLevels) {
      auto [first, last] = *parsed.options->autoplayLevels;
      passed = plumora::LevelAutoPlayer(game, first, last, print).Run().Passed();
    } else {
      passed = plumora::AutoPlayer(game, *parsed.options->autoplay, print).Run().Passed();
    }
    if (parsed.options->screenshot && !game.Screenshot(*parsed.options->screenshot, error)) {
      std::fprintf(stderr, "plumora: %s\n", error.c_str());
      return 1;
    }
    return StatusAfterRun(passed ? 0 : 1);
  }
  game.Run();
  if (parsed.options->screenshot && !game.Screenshot(*parsed.options->screenshot, error)) {
    std::fprintf(stderr, "plumora: %s\n", error.c_str());
    return 1;
  }
  return StatusAfterRun(0);
}
