#pragma once
// Plays one recording again in a child process: the game binary of the build the service serves,
// as `--headless --verify-replay FILE`, in a fresh temp folder that is its home, its working folder
// and all it may write, with no network (a network namespace of its own where the system grants
// one; the game's verification sends nothing either way), under CPU-time, memory and wall-clock
// limits, and killed past them. A recording is a player's file: whatever it makes the game do ends
// in a verdict, never in the service.
#include <cstdint>
#include <string>

namespace rankd {

struct VerifierLimits {
  int cpuSeconds = 60;
  int wallSeconds = 90;
  // Address space (a replay reserves about 1 GB of it, mostly thread stacks); 0 leaves it open
  // (builds with a sanitizer reserve terabytes of it).
  std::int64_t memoryBytes = std::int64_t{4} << 30;
};

struct VerifierVerdict {
  enum class Kind {
    Match,     // the game ended as the recording claims
    Mismatch,  // it ended otherwise
    Unusable,  // the game could not use the file (another build, damaged)
    Killed,    // past a limit, or it crashed
    NotRun,    // the service could not start the game: nobody's fault but ours
  };
  Kind kind = Kind::NotRun;
  std::string detail;  // the game's verdict line, or what went wrong
};

// `stop`, when not -1, is a descriptor that becomes readable when the service stops: the child is
// killed then, and the verdict is NotRun.
VerifierVerdict VerifyInChild(const std::string& game, const std::string& recording, const VerifierLimits& limits,
                              int stop = -1);

}  // namespace rankd
