#pragma once
// The built-in player's finger: taps on buttons, and drops of the held fruit as a player makes
// them (down on the cloud, a drag to where the fruit should go, held until the cloud is there and
// the drop cooldown is over, then lifted). It also chooses where to drop: above a piece of the held
// fruit's own level on top of the pile, or else over the lowest column, with a little jitter from
// the game's random source. Given goal levels, it prefers the merges that lead to them.
//
// One call of Act per frame, before the engine runs it; everything it does goes through the real
// touch input.
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "engine/app/engine.h"
#include "core/utils.h"
#include "engine/core/math.h"

namespace plumora {

class Panel_MainGame;

// Before the game boots: a name on record, so no name dialog covers the menu.
void NameTheAutoPlayer();

class AutoPlayHand {
 public:
  // The box the pieces must stay in, in the fruit container's space.
  struct Box {
    float left = 0, right = 0, floor = 0;
  };

  explicit AutoPlayHand(engine::Engine& engine) : engine_(engine) {}

  // Counts a frame; called once per frame after the engine ran it.
  void FrameDone() { ++frame_; }
  int64_t Frame() const { return frame_; }
  // Lifts the finger of last frame's tap; false when there was none to lift.
  bool FinishTap();
  // A tap on a node's centre: down now, up at the next frame. False when the node is missing or
  // hidden.
  bool Tap(const engine::SceneNode* node);
  // Whether a tap was made within `seconds`, so a tap that changed nothing is tried again only later.
  bool TappedWithin(float seconds) const;
  // Today's gift may cover the menu; the player leaves it for later, as a player in a hurry does.
  // True when it tapped the gift window's way back.
  bool PutAsideTodaysGift();
  // Whether anything was tapped since ForgetTaps.
  bool Tapped() const { return lastTapFrame_ >= 0; }
  void ForgetTaps() { lastTapFrame_ = -1; }

  // Starts a drop of the held fruit; false when the window has no cloud to drag.
  bool BeginDrop(Panel_MainGame& game, const Box& box, const std::vector<int>& goalLevels);
  bool Dropping() const { return gesture_.active; }
  // The next frame of the drop in progress.
  void StepDrop(Panel_MainGame& game);
  // Lifts the finger of a drop cut short (the game ended under it).
  void CancelDrop();
  // A new game: no drop under way, no cooldown to wait for.
  void Reset();

  // Headless frames needed for `seconds` of game time.
  int Frames(float seconds) const;

 private:
  struct Gesture {
    bool active = false;
    engine::Vector2 from, to, finger;
    float targetX = 0;  // in the cloud's parent rect
    int moves = 0;
    int heldFrames = 0;
  };

  float ChooseDropX(Panel_MainGame& game, const Box& box, const std::vector<int>& goalLevels) const;
  engine::Vector2 ScreenPoint(engine::Vector2 world) const;

  engine::Engine& engine_;
  int64_t frame_ = 0;
  // The hand's own draws: a game's generator serves the game alone, so a replay of the game,
  // played without the hand, draws what the game drew.
  mutable std::mt19937 random_{static_cast<uint32_t>(Utils::DrawSeed())};
  int64_t lastTapFrame_ = -1;
  std::optional<engine::Vector2> pendingRelease_;
  Gesture gesture_;
  int64_t lastReleaseFrame_ = -1;
};

}  // namespace plumora
