#pragma once
// A player's moves through an endless game for the tests that leave one and come back to it: start
// a new game or continue the saved one from the menu, drop fruits through the real touch path (the
// built-in player's hand), go home from the pause panel. Each answers whether it got there.
//
// Made before a game starts: the hand draws its own seed from the game's random source, which a
// game under way must not see drawn (its replay would draw otherwise).
#include "app/auto_play_hand.h"
#include "support/harness.h"

namespace plumora::testing {

class EndlessPlay {
 public:
  explicit EndlessPlay(GameHarness& game) : game_(game), hand_(game.Engine()) {}

  // Waits for start-up and a menu that takes taps.
  bool ReachMenu();
  // Taps the menu's start or continue button and waits for a fruit to hold in the play window.
  bool Open(const char* button);
  // Drops `count` fruits and lets them fall for a moment.
  bool Drop(int count);
  // The pause panel's home, back to the menu.
  bool GoHome();

 private:
  GameHarness& game_;
  AutoPlayHand hand_;
};

}  // namespace plumora::testing
