/*
 * Plays a range of numbered levels in ascending order, once each whether won or lost, by feeding
 * touch input to the engine frame by frame. Each level goes from Menu through Map, Starting,
 * Playing and Ended, then back to Menu with the next number; the menu stage ends the run once the
 * range is used up. NextStage restarts the stage's clock, on which every Waited test depends. The
 * open goals of the level steer each drop, and the pieces are checked against the box after each
 * frame of play.
 */
#include "app/level_auto_player.h"

#include <algorithm>
#include <fmt/format.h>

#include "app/app_init.h"
#include "engine/core/time.h"
#include "game/check_point_mode.h"
#include "game/panel_main_game.h"
#include "game/panel_map_check_point.h"
#include "game/panel_result.h"
#include "save/global_data_manager.h"
#include "services/rating/panel_rating.h"
#include "ui/ui.h"
#include "ui/ui_tools.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora {
namespace {

// Levels per group in the summary's win rates: 1 to 30, 31 to 60 and so on.
constexpr int kBlock = 30;
// Patience and pauses, in seconds of game time.
constexpr float kStartPatience = 30;     // from launch until the menu takes taps
constexpr float kStagePatience = 10;     // for a window to come or go
constexpr float kTapRetrySeconds = 1;    // a tap that changed nothing is tried again
constexpr float kWindowSettle = 0.6f;    // a window pops in before its buttons are pressed
constexpr float kLongestLevel = 1800;
constexpr int kMaxOutsideLinesPrinted = 20;

}  // namespace

std::string FormatLevelLine(const LevelAutoPlayResult& r) {
  return fmt::format("level {}: {}, steps {}/{}, goals {}/{}, game {:.1f} s", r.level, r.won ? "won" : "lost",
                     r.stepsUsed, r.budget, r.goalsMet, r.goals, r.gameSeconds);
}

std::string FormatLevelSummary(const std::vector<LevelAutoPlayResult>& levels, double wallSeconds) {
  if (levels.empty()) return "summary: 0 levels";
  // Gives 0 for nothing played instead of dividing by zero; 100.0 makes the division a
  // floating-point one.
  auto rate = [](int won, int played) { return played ? 100.0 * won / played : 0.0; };
  int won = 0;
  double played = 0;
  for (const LevelAutoPlayResult& r : levels) {
    won += r.won;
    played += r.gameSeconds;
  }
  std::string blocks;
  for (size_t i = 0; i < levels.size();) {
    int first = levels[i].level, blockWon = 0, blockPlayed = 0;
    // The integer division finds the last level of the block: for level 45, 44 / 30 * 30 + 30 is
    // 60, and for level 30, 29 / 30 * 30 + 30 is 30.
    int blockEnd = (first - 1) / kBlock * kBlock + kBlock;
    // Needs the levels in ascending order, as Run collects them. The first level always fits its
    // own block, so each round of the outer loop moves on.
    for (; i < levels.size() && levels[i].level <= blockEnd; ++i, ++blockPlayed) blockWon += levels[i].won;
    // Labelled with the levels really played: a run from 45 to 70 shows 45-60 and 61-70.
    blocks += fmt::format(", {}-{} {:.0f} %", first, levels[i - 1].level, rate(blockWon, blockPlayed));
  }
  return fmt::format("summary: {} levels, won {} ({:.0f} %){}, game {:.0f} s, wall {:.1f} s", levels.size(), won,
                     rate(won, static_cast<int>(levels.size())), blocks, played, wallSeconds);
}

LevelAutoPlayer::LevelAutoPlayer(engine::Engine& engine, int firstLevel, int lastLevel, LineSink print)
    : engine_(engine), level_(firstLevel), lastLevel_(lastLevel), print_(std::move(print)) {
  NameTheAutoPlayer();
}

LevelAutoPlayReport LevelAutoPlayer::Run() {
  // The wall time covers start-up, menus and map too, while the summary's game time adds up only
  // the levels' play.
  runStart_ = std::chrono::steady_clock::now();
  while (Act()) {
    engine_.RunFrame();
    hand_.FrameDone();
    // The stage is tested here because CheckPiecesInsideBox does not test it, and watch_ still
    // holds the last level's box during the later stages.
    if (stage_ == Stage::Playing) CheckPiecesInsideBox();
  }
  if (report_.outsideFrames > 0)
    print_(fmt::format("outside the walls: a piece stood outside the box in {} frames", report_.outsideFrames));
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart_).count();
  print_(FormatLevelSummary(report_.levels, wall));
  return report_;
}

bool LevelAutoPlayer::Act() {
  if (hand_.FinishTap()) return true;
  switch (stage_) {
    case Stage::Menu: ActOnMenu(); break;
    case Stage::Map: ActOnMap(); break;
    case Stage::Starting: ActWhileStarting(); break;
    case Stage::Playing: ActWhilePlaying(); break;
    case Stage::Ended: ActAfterTheLevel(); break;
    case Stage::Done: break;
  }
  return stage_ != Stage::Done;
}

// Every stage but Done is entered through here. Forgetting the taps keeps one made in the old
// stage from delaying the first tap in the new one.
void LevelAutoPlayer::NextStage(Stage stage) {
  stage_ = stage;
  stageFrame_ = hand_.Frame();
  hand_.ForgetTaps();
}

// Counts frames since the stage began: at 60 a second, 0.6 s has passed from about the 36th frame
// on.
bool LevelAutoPlayer::Waited(float seconds) const { return hand_.Frame() - stageFrame_ >= hand_.Frames(seconds); }

// Levels already finished stay in the report, and Run still prints their summary.
void LevelAutoPlayer::Fail(std::string error) {
  report_.error = std::move(error);
  print_("autoplay stopped: " + report_.error);
  stage_ = Stage::Done;
}

void LevelAutoPlayer::CheckPiecesInsideBox() {
  Panel_MainGame* game = Game();
  if (!watch_ || !game) return;
  std::vector<PieceBoxWatch::Outside> outside = watch_->Check(*game);
  if (outside.empty()) return;
  ++report_.outsideFrames;
  for (const PieceBoxWatch::Outside& piece : outside)
    if (++reportedOutside_ <= kMaxOutsideLinesPrinted)
      print_(fmt::format("outside the walls: level {}: a level {} piece at ({:.1f}, {:.1f}), radius {:.1f}, {:.1f} past "
                         "the box for {} frames",
                         level_, piece.level, piece.position.x, piece.position.y, piece.radius, piece.past,
                         piece.frames));
}

Panel_MainGame* LevelAutoPlayer::Game() const {
  UIManager* ui = UIManager::InstanceNotAutoCreate();
  return ui ? ui->GetWindow<Panel_MainGame>(AutoCreate::No, AutoShow::No) : nullptr;
}

void LevelAutoPlayer::ActOnMenu() {
  // The stage clock starts anew on each return to the menu, so every level has its own 30 s; for
  // the first level that includes start-up.
  if (Waited(kStartPatience)) return Fail("the main menu never opened the level map");
  auto* init = engine_.GetScene().FindObjectOfType<AppInit>();
  if (init && !init->StartupError().empty()) return Fail("start-up failed: " + init->StartupError());
  UIManager* ui = UIManager::InstanceNotAutoCreate();
  if (!init || !init->Finished() || !ui) return;
  GlobalDataManager& data = GlobalDataManager::Instance();
  // The normal end of the run, with no error set. It is reached only after start-up has finished,
  // even when the range is empty from the start.
  if (level_ > lastLevel_) {
    stage_ = Stage::Done;
    return;
  }
  // Tested before any tap, so a range that runs past the table stops with this reason.
  if (!data.GetLevelInfo(level_)) return Fail(fmt::format("level {} has no row in the level table", level_));
  if (ui->IsWindowShown<Panel_MapCheckPoint>()) return NextStage(Stage::Map);
  auto* menu = ui->GetWindow<Panel_Welcome>(AutoCreate::No, AutoShow::No);
  if (!menu || !menu->IsShown() || menu->IsLock() || hand_.TappedWithin(kTapRetrySeconds)) return;
  if (hand_.PutAsideTodaysGift()) return;
  // The map opens on the highest unlocked level: this one.
  if (data.passCP() != level_) data.passCP(level_);
  hand_.Tap(UITools::FindDeepChild(menu->Node(), "btn_lvl"));
}

void LevelAutoPlayer::ActOnMap() {
  auto* map = UIManager::InstanceNotAutoCreate()->GetWindow<Panel_MapCheckPoint>(AutoCreate::No, AutoShow::No);
  // The tap on the map has worked once the play window is shown and the map is gone; with only one
  // of the two true, the stage goes on waiting.
  if (Panel_MainGame* game = Game(); game && game->IsShown() && !map) return NextStage(Stage::Starting);
  if (Waited(kStagePatience)) return Fail(fmt::format("the map never started level {}", level_));
  if (!map || !map->IsShown() || map->IsLock() || !Waited(kWindowSettle) || hand_.TappedWithin(kTapRetrySeconds))
    return;
  engine::SceneNode* node = map->CurrentNode();
  // The map node's name is the level number as text. On a mismatch the run stops, since tapping
  // would play a different level under this number.
  if (!node || node->Name() != std::to_string(level_))
    return Fail(fmt::format("the map's current level is not level {}", level_));
  hand_.Tap(node);
}

void LevelAutoPlayer::ActWhileStarting() {
  Panel_MainGame* game = Game();
  CheckPointMode* mode = game ? game->LevelMode() : nullptr;
  // All of this must hold before anything is measured: a level mode, a fruit in hand, no
  // challenge, and the level that was asked for. Otherwise the result could be booked under the
  // wrong number.
  bool ready = mode && game->State() == GameState::playing && game->HeldWatermelon() && !game->isChallenge &&
               GlobalDataManager::Instance().curCheckPoint == level_;
  if (!ready) {
    if (Waited(kStagePatience)) Fail(fmt::format("level {} never got a fruit to drop", level_));
    return;
  }
  current_ = {};
  current_.level = level_;
  current_.budget = mode->Budget();
  current_.goals = static_cast<int>(mode->OpenCounts().size());
  levelStartTime_ = engine::Time::time();
  hand_.Reset();
  watch_ = PieceBoxWatch::For(*game);
  // Returns before NextStage, so Playing is never entered without a box; ActWhilePlaying uses
  // watch_ without testing it.
  if (!watch_) return Fail("the play window has no walls and floor to check the pieces against");
  NextStage(Stage::Playing);
}

void LevelAutoPlayer::ActWhilePlaying() {
  Panel_MainGame* game = Game();
  if (!game) return Fail(fmt::format("the play window went away during level {}", level_));
  UIManager& ui = *UIManager::InstanceNotAutoCreate();
  // Either window marks the end, and it is looked for before the drop in progress is continued, so
  // EndLevel can cut that drop short.
  if (ui.IsWindowShown<Panel_Result>() || ui.IsWindowShown<Panel_Rating>()) return EndLevel();
  if (engine::Time::time() - levelStartTime_ > kLongestLevel)
    return Fail(fmt::format("level {} did not end within {:.0f} s", level_, kLongestLevel));
  if (hand_.Dropping()) return hand_.StepDrop(*game);
  CheckPointMode* mode = game->LevelMode();
  // A fair player: no drops once the budget is spent, only the merges still under way.
  if (game->State() != GameState::playing || !game->HeldWatermelon() || mode->Step() <= 0) return;
  std::vector<int> open;
  std::vector<int> counts = mode->OpenCounts(), levels = mode->GoalLevels();
  // Counts and levels are matched by index. Counts 2, 0, 1 with levels 5, 6, 7 leave 5 and 7 open,
  // so the hand no longer favours a goal already met.
  for (size_t i = 0; i < counts.size(); ++i)
    if (counts[i] > 0) open.push_back(levels[i]);
  if (!hand_.BeginDrop(*game, watch_->box(), open)) Fail("the play window has no cloud to drag");
}

// Called only from ActWhilePlaying, which has just found the play window; the level's figures are
// read while that window still exists.
void LevelAutoPlayer::EndLevel() {
  hand_.CancelDrop();
  Panel_MainGame* game = Game();
  CheckPointMode* mode = game->LevelMode();
  std::vector<int> counts = mode->OpenCounts();
  current_.goalsMet = static_cast<int>(std::count(counts.begin(), counts.end(), 0));
  // Steps left below zero count as zero, so no more than the budget is reported: of 20, 3 left
  // gives 17 used and -1 left gives 20.
  current_.stepsUsed = current_.budget - std::max(mode->Step(), 0);
  current_.gameSeconds = engine::Time::time() - levelStartTime_;
  UIManager& ui = *UIManager::InstanceNotAutoCreate();
  auto* result = ui.GetWindow<Panel_Result>(AutoCreate::No, AutoShow::No);
  // The rating window comes only after a win.
  current_.won = ui.IsWindowShown<Panel_Rating>() || (result && result->IsWin());
  report_.levels.push_back(current_);
  print_(FormatLevelLine(current_));
  NextStage(Stage::Ended);
}

void LevelAutoPlayer::ActAfterTheLevel() {
  UIManager& ui = *UIManager::InstanceNotAutoCreate();
  // Home means all three: the menu is shown, the result is closed and the play window no longer
  // exists. Only then does the level number move on.
  if (ui.IsWindowShown<Panel_Welcome>() && !ui.IsWindowShown<Panel_Result>() && !Game()) {
    ++level_;
    return NextStage(Stage::Menu);
  }
  // Twice the usual patience, within which the rating window and then the result may both have to
  // be closed.
  if (Waited(kStagePatience * 2)) return Fail(fmt::format("the result of level {} never led home", level_));
  if (!Waited(kWindowSettle) || hand_.TappedWithin(kTapRetrySeconds)) return;
  // While the rating window is shown it is dealt with alone; the result's button is left until it
  // has gone.
  if (auto* rating = ui.GetWindow<Panel_Rating>(AutoCreate::No, AutoShow::No); rating && rating->IsShown()) {
    if (!rating->IsLock()) hand_.Tap(UITools::FindDeepChild(rating->Node(), "btn_close"));
    return;
  }
  auto* result = ui.GetWindow<Panel_Result>(AutoCreate::No, AutoShow::No);
  if (!result || !result->IsShown() || result->IsLock()) return;
  // The button is searched for under the board that fits the outcome, so one of the same name on
  // the other board is not picked.
  engine::SceneNode* board = UITools::FindDeepChild(result->Node(), result->IsWin() ? "tra_win" : "tra_lose");
  if (board) hand_.Tap(UITools::FindDeepChild(*board, "btn_main"));
}

}  // namespace plumora
