#pragma once
// The built-in player of `plumora --headless --autoplay N`: it presses "btn_start" on the main
// menu, plays endless games to their end through the real touch path (a finger dragged over the
// drag area, lifted to drop, see AutoPlayHand), restarts from the lose panel and stops after N
// games. Every frame it checks that each piece in the box lies between the walls and above the
// floor.
//
//   plumora::AutoPlayer player(engine, games, [](const std::string& line) { std::puts(line.c_str()); });
//   AutoPlayReport report = player.Run();
//
// The engine must run headless, where every frame lasts a fixed 1/60 s: with the same seed of the
// game's random draws (Utils::SetRandomSeed) two runs then play the same games frame for frame.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/auto_play_hand.h"
#include "engine/app/engine.h"
#include "engine/core/math.h"

namespace plumora {

class Panel_MainGame;

// One game as the player saw it end.
struct AutoPlayGame {
  int score = 0;
  int merges = 0;
  int dropped = 0;
  double gameSeconds = 0;  // game time from the first held fruit to the lose panel
  int64_t frames = 0;
  double wallMilliseconds = 0;
};

struct AutoPlayReport {
  std::vector<AutoPlayGame> games;
  // Frames in which some piece stood outside the box, over the whole run.
  int64_t outsideFrames = 0;
  // Why the run stopped before its last game; empty when every game was played.
  std::string error;

  bool Passed() const { return error.empty() && outsideFrames == 0; }
};

// "game 1: score 1234, merges 210, dropped 260, game 312.5 s, frames 18750, wall 850 ms"
std::string FormatGameLine(int number, const AutoPlayGame& game);
// "summary: 3 games, mean score 1100, best 1234, mean wall 820 ms, 380x real time"
std::string FormatSummary(const std::vector<AutoPlayGame>& games);

// The box the pieces must stay in: between the inner faces of "coll_wallLeft" and "coll_wallRight"
// and above "coll_buttom", in the fruit container's space. A piece's collider may reach a little
// past a face (stacked bodies sink into each other under load), and a piece born from a merge
// next to a wall may overlap it for a moment until the physics pushes it clear; a piece that stays
// past a face longer, or whose centre leaves the box at all, is outside.
class PieceBoxWatch {
 public:
  using Box = AutoPlayHand::Box;
  struct Outside {
    int level = 0;
    engine::Vector2 position;  // container units
    float radius = 0;
    float past = 0;  // how far the collider reaches past the nearest face
    int frames = 0;  // frames in a row it has been past
  };

  static constexpr float kTolerance = 6;
  static constexpr int kGraceFrames = 30;

  // Empty when the play window lacks its container, walls or floor.
  static std::optional<PieceBoxWatch> For(const Panel_MainGame& game);

  // Looks at every piece in the container; called once per frame, it counts how long each has
  // been past a face. The pieces outside the box now.
  std::vector<Outside> Check(const Panel_MainGame& game);

  const Box& box() const { return box_; }

 private:
  explicit PieceBoxWatch(Box box) : box_(box) {}

  Box box_;
  // The frames in a row each piece has been past a face, as of the last check; the next check
  // counts into the other map, its table kept from the check before.
  std::unordered_map<const engine::SceneNode*, int> pastFrames_, pastNow_;
};

class AutoPlayer {
 public:
  using LineSink = std::function<void(const std::string&)>;

  // Before the game boots: the player's name goes on record. `print` receives each game's line as the game ends, every piece seen outside the box, and the
  // summary at the end.
  AutoPlayer(engine::Engine& engine, int games, LineSink print);

  // Runs frames until the games are played or the run cannot go on.
  AutoPlayReport Run();

 private:
  enum class Stage { Menu, Starting, Playing, Ended, Done };

  // Feeds this frame's input and moves between stages; false once the run is over.
  bool Act();
  void ActOnMenu();
  void ActWhileStarting();
  void ActWhilePlaying();
  bool ActOnRankUp();
  void ActAfterTheGame();
  void BeginGame();
  void EndGame();
  void CountDrop();
  void CheckPiecesInsideBox();
  void Fail(std::string error);

  Panel_MainGame* Game() const;

  engine::Engine& engine_;
  int gamesWanted_;
  LineSink print_;
  AutoPlayReport report_;
  Stage stage_ = Stage::Menu;

  AutoPlayHand hand_{engine_};
  int64_t stageFrame_ = 0;  // frame at which the current stage began
  const void* lastHeld_ = nullptr;
  std::optional<PieceBoxWatch> watch_;
  int reportedOutside_ = 0;

  AutoPlayGame current_;
  int64_t gameStartFrame_ = 0;
  float gameStartTime_ = 0;
  std::chrono::steady_clock::time_point gameStartWall_;
};

}  // namespace plumora
