#pragma once
// The level mode of the play window: the goal panel, the level shape in the box, the step budget
// with its step-out check, and the way a level is won. It lives on the play window's node and
// is driven by the window (set-up with every level game, a step with every drop, a goal check
// with every merge birth); its timed work is bound to it and stopped whenever a game ends or the
// player leaves.
//
// A level game: the goals of the current level's row, each counted down by the fruits of its
// level that merges make while it is open (each such fruit flies out of the box to its icon);
// `Level_step` drops, after the last of which the player has 4 s for merges still under way and
// then a 6 s countdown before the level is lost. Meeting every goal wins it: the game stops at
// once, and when the last fruit has reached its icon the result (or, once, the rating window) is
// shown.
#include <optional>
#include <string>
#include <vector>

#include "engine/gui/image.h"
#include "engine/gui/text.h"
#include "engine/scene/component.h"
#include "engine/task/scheduler.h"
#include "engine/task/task.h"
#include "game/level_goal_list.h"
#include "game/watermelon_creater.h"

namespace plumora {

class Panel_MainGame;
class Watermelon;
struct PlayerSave_CheckPointData;

class CheckPointMode : public engine::Component {
 public:
  // The step-out check waits this long for merges still under way.
  static constexpr float kStepCheckSeconds = 4;
  // Then the countdown runs this long, in game time.
  static constexpr float kStepCountdownSeconds = 6;
  // A shape template is drawn this far above where it sits in the box.
  static constexpr float kShapeTemplateRise = 88;

  // Finds the window's level parts; called once when the window initialises.
  void Bind(Panel_MainGame& game);

  // A fresh game of the current level: nothing pending, goals at full count, the full budget.
  void StartLevelGame();
  // The saved game's counts and steps over a fresh set-up; false (nothing changed) when the
  // saved goals are not this level's.
  bool ResumeLevelGame(const PlayerSave_CheckPointData& saved);
  // A continued game whose last goal fruits were still being made when it was saved: it is won
  // now, as it would have been when their merges ended.
  void WinIfNothingIsOpen();
  // The goals and the shape of the current level.
  void ShowCheckPointModeLogic();
  // One fruit dropped.
  void CountStep();
  // A merge made a fruit of `level`; true when a goal took it.
  bool TryToAchieveGoals(int level, Watermelon& piece);
  // "btn_closeStep": the player gives the level up during the countdown.
  void CloseStep();
  // The game ends or the player leaves it: nothing pending runs any more, and fruits on their
  // way to a goal are gone. A win whose last fruit was still flying is kept.
  void Stop();

  int Step() const { return _step; }
  int Budget() const { return budget_; }
  // The open count of each goal, in display order.
  std::vector<int> OpenCounts() const;
  // The open counts a game saved now keeps: each fruit still being made that a goal will take
  // when its merge ends counts already and leaves `board`, and `curMaxLevel` moves as the ends of
  // those merges would move it.
  std::vector<int> CountsToKeep(std::vector<WatermelonCreater::KeptPiece>& board, int& curMaxLevel) const;
  // The goal levels, in display order.
  std::vector<int> GoalLevels() const;
  bool IsStepCheckRunning() const { return _stepCheckLose.IsRunning(); }
  bool IsCountdownRunning() const { return _stepAlive.IsRunning(); }
  // Every goal is met and the result follows when the last fruit reaches its icon.
  bool IsWon() const { return won_; }
  float GameSeconds() const;

 private:
  struct Goal {
    engine::Ref<engine::SceneNode> node;
    LevelGoal goal;
    int open = 0;
  };

  // The app goes to the background: a level won while its last fruit still flies is recorded
  // now, since a phone may end the app there before the flight lands.
  void OnApplicationPause(bool paused) override;
  // The win of the level being shown as won, recorded once; the level won.
  int RecordWin();
  // Goals are taken only in a game of the level still being played.
  bool TakesGoals() const;
  // The first goal of fruits of `level` still open in `open` (counts in display order).
  std::optional<size_t> OpenGoalFor(int level, const std::vector<int>& open) const;
  void StopStepOut();
  void ShowStep();
  void ShowGoalCount(engine::SceneNode& goalNode, int count);
  void ShowShape(int shape);
  void FlyToGoal(Watermelon& piece, engine::SceneNode& goalNode, int open);
  void Win();
  void ShowWinResult();
  engine::Task<> StepCheckLose();
  engine::Task<> StepAlive();

  Panel_MainGame* game_ = nullptr;
  engine::Ref<engine::SceneNode> tra_target;
  engine::Ref<engine::SceneNode> goalTemplate_;
  engine::Ref<engine::SceneNode> tra_cpShape;
  engine::Ref<engine::SceneNode> tra_curSelect;
  engine::Ref<engine::SceneNode> tra_goalFlights;
  engine::Ref<engine::SceneNode> tra_stepOut;
  engine::Ref<engine::Text> txt_step;
  engine::Ref<engine::Image> img_stepLive;

  std::vector<Goal> goals_;
  int _step = 0;
  int budget_ = 0;
  engine::TaskHandle _stepCheckLose, _stepAlive;
  // A game of the level is being played. A merge that ends after the player left (its pieces
  // glide on in the hidden window) must not win the level behind the menu.
  bool inPlay_ = false;
  bool won_ = false;
  int wonCheckPoint_ = 0;
  // Set once the win in flight is recorded: the level that was won.
  std::optional<int> recordedWin_;
  int flying_ = 0;
  // Bumped whenever a game ends or starts, so a flight of an earlier game lands on nothing.
  int generation_ = 0;
};

}  // namespace plumora
