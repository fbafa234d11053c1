#pragma once
// Real games for the verification tests: endless games the game's built-in player recorded, one
// scoring higher than the other. ctest runs every test in a process of its own, so they are
// recorded once per build of the game and kept beside the test binary, where every later test
// process finds them.
#include <cstdint>
#include <string>

#include "engine/replay/recording.h"

namespace rankd::testing {

struct RecordedGame {
  std::string bytes;  // the file as the game wrote it
  engine::Recording recording;
  std::int64_t Score() const { return recording.result.score; }
};

struct RecordedGames {
  RecordedGame high;
  RecordedGame low;  // a lower-scoring game
};

// Fails the test (and returns empty games) when the game cannot record them.
const RecordedGames& SharedRecordedGames();

// The game binary of this build, which replays recordings.
std::string GameExecutable();

// `game` claiming another score: what a cheater sends to back a score the game never reached.
std::string WithClaimedScore(const RecordedGame& game, std::int64_t score);

}  // namespace rankd::testing
