// The watching keys: space pauses and resumes, the right arrow doubles the speed up to 8×, the
// left arrow halves it and never goes below real speed; a pause keeps the speed.
#include "app/replay_speed.h"

#include <gtest/gtest.h>

#include <vector>

namespace plumora::testing {
namespace {

using engine::WatchKey;

struct Presses {
  const char* name;
  std::vector<WatchKey> keys;
  bool paused;
  int factor;
};

TEST(ReplaySpeedTest, KeysPauseDoubleAndHalveWithinRealSpeedAndTheCap) {
  const std::vector<Presses> cases = {
      {"nothing pressed", {}, false, 1},
      {"space", {WatchKey::PauseResume}, true, 1},
      {"space twice", {WatchKey::PauseResume, WatchKey::PauseResume}, false, 1},
      {"right twice", {WatchKey::Faster, WatchKey::Faster}, false, 4},
      {"right past the cap", {WatchKey::Faster, WatchKey::Faster, WatchKey::Faster, WatchKey::Faster}, false, 8},
      {"left at real speed", {WatchKey::Slower}, false, 1},
      {"right thrice, left once", {WatchKey::Faster, WatchKey::Faster, WatchKey::Faster, WatchKey::Slower}, false, 4},
      {"faster while paused keeps the pause", {WatchKey::PauseResume, WatchKey::Faster}, true, 2},
      {"leaving changes nothing", {WatchKey::Faster, WatchKey::Leave}, false, 2},
  };
  for (const Presses& c : cases) {
    ReplaySpeed speed;
    for (WatchKey key : c.keys) speed.Press(key);
    EXPECT_EQ(speed.Paused(), c.paused) << c.name;
    EXPECT_EQ(speed.Factor(), c.factor) << c.name;
  }
}

}  // namespace
}  // namespace plumora::testing
