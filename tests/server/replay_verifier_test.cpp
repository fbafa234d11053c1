// One recording replayed in a verifier child: the real game's verdicts, and what the child is held
// to whatever the program does (killed past its clock, its CPU time or its memory, nothing of the
// service's environment, no network but its own loopback, a folder of its own).
#include "server/replay_verifier.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

#include "server/live_service.h"
#include "server/recorded_games.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace rankd::testing {
namespace {

namespace fs = std::filesystem;
using Kind = VerifierVerdict::Kind;

// A program standing in for the game, for what no real game does on purpose.
std::string Script(const fs::path& dir, const std::string& name, const std::string& body) {
  fs::path file = dir / name;
  std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(file, fs::perms::owner_all);
  return file.string();
}

TEST(ReplayVerifierTest, TheVerdictIsTheGamesAndTheChildIsHeldToItsLimits) {
  const RecordedGames& games = SharedRecordedGames();
  ASSERT_GT(games.high.Score(), 0);
  plumora::testing::TempDir dir;
  // Set in the service's environment: a child must not see it.
  plumora::testing::ScopedEnvironment secret("PLUMORA_RANKD_SHARED_KEY_FILE", "/secret/shared_key");
  const VerifierLimits limits = TestVerifierLimits();
  VerifierLimits shortClock = limits, littleCpu = limits, littleMemory = limits;
  shortClock.wallSeconds = 1;
  littleCpu.cpuSeconds = 1;
  littleMemory.memoryBytes = 64 << 20;
  const struct {
    const char* name;
    std::string game;
    std::string recording;
    VerifierLimits limits;
    Kind kind;
    const char* says;
  } cases[] = {
      {"the game's own recording", GameExecutable(), games.high.bytes, limits, Kind::Match, "match: ended, score "},
      {"a raised claim", GameExecutable(), WithClaimedScore(games.low, games.high.Score()), limits, Kind::Mismatch,
       "mismatch"},
      {"bytes of no recording", GameExecutable(), std::string(500, 'x'), limits, Kind::Unusable, "unusable"},
      {"a game that never ends", Script(dir.path, "hangs", "exec sleep 30"), games.high.bytes, shortClock, Kind::Killed,
       "wall-clock"},
      {"a game that spins", Script(dir.path, "spins", "while :; do :; done"), games.high.bytes, littleCpu, Kind::Killed,
       "CPU"},
      {"a game in too little memory", GameExecutable(), games.high.bytes, littleMemory, Kind::Killed, "signal"},
      {"no such program", (dir.path / "missing").string(), games.high.bytes, limits, Kind::NotRun, "cannot run"},
      {"a game, named from the service's folder, that looks around",
       fs::relative(Script(dir.path, "looks",
              "[ \"$HOME\" = \"$PWD\" ] && [ -f \"$3\" ] && [ -z \"$PLUMORA_RANKD_SHARED_KEY_FILE\" ] && "
              "[ \"$(grep -c : /proc/net/dev)\" = 1 ] && echo 'alone' || echo \"seen: $HOME $PWD $(cat /proc/net/dev)\"; "
              "[ \"$(ls \"$PWD\" | wc -l)\" -le 2 ]"))
           .string(),
       games.high.bytes, limits, Kind::Match, "alone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A sanitized game cannot live under any address-space limit at all.
    if (limits.memoryBytes == 0 && c.limits.memoryBytes != 0) continue;
    VerifierVerdict verdict = VerifyInChild(c.game, c.recording, c.limits);
    EXPECT_EQ(verdict.kind, c.kind) << verdict.detail;
    EXPECT_NE(verdict.detail.find(c.says), std::string::npos) << verdict.detail;
  }
}

}  // namespace
}  // namespace rankd::testing
