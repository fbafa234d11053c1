#pragma once
// The built-in player of `plumora --headless --autoplay-levels A-B`: for each level of the range
// it unlocks the level, opens the level map from the menu's Levels button, taps the level's node
// and plays it through the real touch path (see AutoPlayHand, which is given the open goals so it
// prefers the merges that lead to them) until the result shows; it drops no fruit once the step
// budget is spent. The rating window that may take the result's place is closed. From the result
// it goes home and on to the next level. It prints one line per level and a summary with the win
// rate, overall and by blocks of 30 levels.
//
//   plumora::LevelAutoPlayer player(engine, 1, 300, [](const std::string& line) { std::puts(line.c_str()); });
//   LevelAutoPlayReport report = player.Run();
//
// As with the endless player, a headless engine and a seeded random source make a run repeatable.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/auto_play_hand.h"
#include "app/auto_player.h"
#include "engine/app/engine.h"

namespace plumora {

class Panel_MainGame;

// One level as the player saw it end.
struct LevelAutoPlayResult {
  int level = 0;
  bool won = false;
  int stepsUsed = 0;
  int budget = 0;
  int goalsMet = 0;
  int goals = 0;
  double gameSeconds = 0;  // game time from the first held fruit to the result
};

struct LevelAutoPlayReport {
  std::vector<LevelAutoPlayResult> levels;
  int64_t outsideFrames = 0;  // frames in which some piece stood outside the box
  std::string error;          // why the run stopped early; empty when every level was played

  bool Passed() const { return error.empty() && outsideFrames == 0; }
};

// "level 12: won, steps 23/36, goals 2/2, game 45.3 s"
std::string FormatLevelLine(const LevelAutoPlayResult& result);
// "summary: 30 levels, won 27 (90 %), 1-30 90 %, ..., game 1234 s, wall 5.2 s"
std::string FormatLevelSummary(const std::vector<LevelAutoPlayResult>& levels, double wallSeconds);

class LevelAutoPlayer {
 public:
  using LineSink = std::function<void(const std::string&)>;

  // Before the game boots: the player's name goes on record.
  LevelAutoPlayer(engine::Engine& engine, int firstLevel, int lastLevel, LineSink print);

  LevelAutoPlayReport Run();

 private:
  enum class Stage { Menu, Map, Starting, Playing, Ended, Done };

  bool Act();
  void ActOnMenu();
  void ActOnMap();
  void ActWhileStarting();
  void ActWhilePlaying();
  void ActAfterTheLevel();
  void EndLevel();
  // Every frame of a level: each piece between the walls and above the floor.
  void CheckPiecesInsideBox();
  void NextStage(Stage stage);
  bool Waited(float seconds) const;
  void Fail(std::string error);
  Panel_MainGame* Game() const;

  engine::Engine& engine_;
  int level_;
  int lastLevel_;
  LineSink print_;
  LevelAutoPlayReport report_;
  Stage stage_ = Stage::Menu;
  AutoPlayHand hand_{engine_};
  int64_t stageFrame_ = 0;
  std::optional<PieceBoxWatch> watch_;
  int reportedOutside_ = 0;
  LevelAutoPlayResult current_;
  float levelStartTime_ = 0;
  std::chrono::steady_clock::time_point runStart_;
};

}  // namespace plumora
