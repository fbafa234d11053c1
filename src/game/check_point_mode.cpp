#include "game/check_point_mode.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/resource_manager.h"
#include "engine/app/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/task/wait.h"
#include "engine/tween/node_tweens.h"
#include "engine/tween/tween_manager.h"
#include "game/check_point_progress.h"
#include "game/panel_main_game.h"
#include "game/panel_result.h"
#include "game/watermelon.h"
#include "save/global_data_manager.h"
#include "save/player_save_check_point_manager.h"
#include "services/analytics/watermelon_event.h"
#include "services/rating/panel_rating.h"
#include "ui/popups/window_parts.h"
#include "ui/ui_tools.h"

namespace plumora {
namespace {

constexpr std::string_view kGoalTemplateName = "id";
constexpr std::string_view kTargetAtlas = "Atlas/Target/";
constexpr std::string_view kShapeTemplateFolder = "UIPrefabs/MainGame/";
constexpr float kFlightSeconds = 0.3f;
constexpr float kShrinkSeconds = 0.3f;

void ReportLevelFinish(int checkPoint, float seconds) {
  WatermelonEvent::LevelFinsh(std::to_string(checkPoint), fmt::format("{}", seconds));
}

std::string ShapeName(int shape) { return "tra_cpShape" + std::to_string(shape); }

engine::Image* PartImage(engine::SceneNode& goalNode, std::string_view path) {
  engine::SceneNode* node = goalNode.Find(path);
  return node ? node->GetComponent<engine::Image>() : nullptr;
}

}  // namespace

void CheckPointMode::Bind(Panel_MainGame& game) {
  game_ = &game;
  tra_target = FindWindowPart(game, "tra_target");
  tra_cpShape = FindWindowPart(game, "tra_cpShape");
  tra_goalFlights = FindWindowPart(game, "tra_goalFlights");
  tra_stepOut = FindWindowPart(game, "tra_stepOut");
  txt_step = FindWindowPart<engine::Text>(game, "txt_step");
  img_stepLive = FindWindowPart<engine::Image>(game, "img_stepLive");
  if (tra_target) goalTemplate_ = tra_target->Find(kGoalTemplateName);
  if (goalTemplate_) goalTemplate_->SetActive(false);
  if (tra_stepOut) tra_stepOut->SetActive(false);
}

void CheckPointMode::StartLevelGame() {
  // A restart replays the level the player is on, even when its last goal fruit was still flying
  // (that win is kept).
  GlobalDataManager& data = GlobalDataManager::Instance();
  int level = data.curCheckPoint;
  Stop();
  data.curCheckPoint = level;
  ShowCheckPointModeLogic();
  const LevelDataDefine* row = data.GetLevelInfo(level);
  budget_ = row ? row->Level_step : 0;
  _step = budget_;
  ShowStep();
  inPlay_ = true;
}

bool CheckPointMode::ResumeLevelGame(const PlayerSave_CheckPointData& saved) {
  if (saved.goalCounts.size() != goals_.size()) return false;
  for (size_t i = 0; i < goals_.size(); ++i) {
    goals_[i].open = std::clamp(saved.goalCounts[i], 0, goals_[i].goal.count);
    if (goals_[i].node) ShowGoalCount(*goals_[i].node, goals_[i].open);
  }
  _step = saved.step;
  ShowStep();
  // Left with no steps to spare: the step-out check that was under way starts again.
  if (budget_ > 0 && _step <= 0) _stepCheckLose = engine::TaskScheduler::Current().Start(StepCheckLose(), this);
  return true;
}

void CheckPointMode::ShowCheckPointModeLogic() {
  GlobalDataManager& data = GlobalDataManager::Instance();
  const LevelDataDefine* row = data.GetLevelInfo(data.curCheckPoint);
  if (!row) engine::Log::Error("level {} has no row in the level table", data.curCheckPoint);
  std::vector<LevelGoal> wanted = row ? ParseSuccessCondition(row->Success_condition) : std::vector<LevelGoal>{};

  goals_.clear();
  if (tra_target) {
    tra_target->SetActive(true);
    std::vector<engine::SceneNode*> old;
    for (const auto& child : tra_target->Children())
      if (child.get() != goalTemplate_.Get()) old.push_back(child.get());
    for (engine::SceneNode* node : old) engine::Destroy(*node);
  }
  if (tra_target && goalTemplate_) {
    engine::SceneNode* templateBg = goalTemplate_->Find("img_bg");
    float h = templateBg ? templateBg->RectSize().y : 0;
    for (const LevelGoal& goal : wanted) {
      engine::SceneNode& copy = engine::Instantiate(*goalTemplate_, tra_target.Get());
      copy.SetActive(true);
      copy.SetName(goal.levelText);
      // A picture missing from the atlas leaves its image empty; the goal still counts.
      if (engine::Image* bg = PartImage(copy, "img_bg")) {
        bg->SetSprite(nullptr);
        bg->SetSpritePath(std::string(kTargetAtlas) + "c-" + goal.levelText);
        bg->SetNativeSize();
        engine::Vector3 at = bg->Node().LocalPosition();
        bg->Node().SetLocalPosition({at.x, at.y - (h - bg->Node().RectSize().y), at.z});
      }
      if (engine::Image* picture = PartImage(copy, "img_bg/img")) {
        picture->SetSprite(nullptr);
        picture->SetSpritePath(std::string(kTargetAtlas) + goal.levelText);
        picture->SetNativeSize();
      }
      ShowGoalCount(copy, goal.count);
      goals_.push_back({&copy, goal, goal.count});
    }
  }
  ShowShape(row ? row->Level_map : 0);
}

void CheckPointMode::ShowGoalCount(engine::SceneNode& goalNode, int count) {
  engine::SceneNode* number = goalNode.Find("img_bg/txt_num");
  engine::SceneNode* zero = goalNode.Find("img_bg/img_zero");
  if (number) {
    number->SetActive(count > 0);
    if (auto* text = number->GetComponent<engine::Text>()) text->SetText(std::to_string(count));
  }
  if (zero) zero->SetActive(count <= 0);
}

void CheckPointMode::ShowShape(int shape) {
  if (tra_curSelect) tra_curSelect->SetActive(false);
  tra_curSelect = nullptr;
  if (!tra_cpShape || shape <= 0) return;
  std::string name = ShapeName(shape);
  engine::SceneNode* chosen = tra_cpShape->Find(name);
  if (!chosen) {
    auto source = ResourceManager::Instance().Load<engine::Template>(std::string(kShapeTemplateFolder) + name);
    // No template for this shape: the box stays open.
    if (!source) {
      engine::Log::Warning("level shape {} has no template; the box stays open", shape);
      return;
    }
    chosen = &source->Instantiate(tra_cpShape.Get());
    chosen->SetName(name);
    engine::Vector3 at = chosen->LocalPosition();
    chosen->SetLocalPosition({at.x, at.y - kShapeTemplateRise, at.z});
  }
  tra_curSelect = chosen;
  chosen->SetActive(true);
}

void CheckPointMode::ShowStep() {
  if (txt_step) txt_step->SetText(std::to_string(_step));
}

void CheckPointMode::CountStep() {
  --_step;
  ShowStep();
  if (_step == 0 && !won_) _stepCheckLose = engine::TaskScheduler::Current().Start(StepCheckLose(), this);
}

engine::Task<> CheckPointMode::StepCheckLose() {
  co_await engine::Wait::Seconds(kStepCheckSeconds);
  _stepAlive = engine::TaskScheduler::Current().Start(StepAlive(), this);
}

engine::Task<> CheckPointMode::StepAlive() {
  if (tra_stepOut) tra_stepOut->SetActive(true);
  // Counted in game time, so the countdown lasts as long at any frame rate.
  float left = kStepCountdownSeconds;
  while (left > 0) {
    if (img_stepLive) img_stepLive->fillAmount = left / kStepCountdownSeconds;
    co_await engine::Wait::Frames(1);
    left -= engine::Time::deltaTime();
  }
  if (img_stepLive) img_stepLive->fillAmount = 0;
  if (tra_stepOut) tra_stepOut->SetActive(false);
  if (game_) game_->LoseCheckPoint();
}

void CheckPointMode::CloseStep() {
  if (!_stepAlive.IsRunning()) return;
  StopStepOut();
  if (game_) game_->LoseCheckPoint();
}

void CheckPointMode::StopStepOut() {
  _stepCheckLose.Stop();
  _stepAlive.Stop();
  if (tra_stepOut) tra_stepOut->SetActive(false);
}

std::vector<int> CheckPointMode::OpenCounts() const {
  std::vector<int> counts;
  for (const Goal& goal : goals_) counts.push_back(goal.open);
  return counts;
}

std::vector<int> CheckPointMode::GoalLevels() const {
  std::vector<int> levels;
  for (const Goal& goal : goals_) levels.push_back(goal.goal.level);
  return levels;
}

float CheckPointMode::GameSeconds() const { return game_ ? engine::Time::time() - game_->timeStart : 0; }

std::vector<int> CheckPointMode::CountsToKeep(std::vector<WatermelonCreater::KeptPiece>& board,
                                              int& curMaxLevel) const {
  std::vector<int> open = OpenCounts();
  std::erase_if(board, [&](const WatermelonCreater::KeptPiece& piece) {
    if (!piece.goalsStillToBeTold) return false;
    const int level = piece.data.fruitLevel;
    // As the birth and then TryToAchieveGoals will move it.
    if (level - 1 == curMaxLevel) ++curMaxLevel;
    std::optional<size_t> goal = TakesGoals() ? OpenGoalFor(level, open) : std::nullopt;
    if (!goal) return false;
    if (--open[*goal] > 0 && curMaxLevel == level) --curMaxLevel;
    return true;
  });
  return open;
}

bool CheckPointMode::TakesGoals() const {
  // A fruit born after the level was won, lost or left (its merge ran on under the result or
  // behind the menu) belongs to a decided game.
  return !won_ && !goals_.empty() && inPlay_ && (!game_ || game_->State() == GameState::playing);
}

std::optional<size_t> CheckPointMode::OpenGoalFor(int level, const std::vector<int>& open) const {
  for (size_t i = 0; i < goals_.size(); ++i)
    if (goals_[i].goal.level == level && open[i] >= 1) return i;
  return std::nullopt;
}

bool CheckPointMode::TryToAchieveGoals(int level, Watermelon& piece) {
  // A fruit that met one of its own level while it was being born is merging away already: what
  // it becomes is told in its turn. Taken now, its merge would end in the air, out of the box.
  if (!piece.isCollider || !TakesGoals()) return false;
  std::optional<size_t> index = OpenGoalFor(level, OpenCounts());
  if (!index || !goals_[*index].node) return false;
  Goal& goal = goals_[*index];
  --goal.open;
  piece.DisabelWatermelon();
  // Fewer of the goal's fruit on offer while it is still open, so the box does not fill with them.
  GlobalDataManager& data = GlobalDataManager::Instance();
  if (goal.open > 0 && data.curMaxLevel == piece.cur_level()) --data.curMaxLevel;
  FlyToGoal(piece, *goal.node, goal.open);
  if (std::none_of(goals_.begin(), goals_.end(), [](const Goal& g) { return g.open > 0; })) Win();
  return true;
}

void CheckPointMode::WinIfNothingIsOpen() {
  if (!TakesGoals() || std::any_of(goals_.begin(), goals_.end(), [](const Goal& g) { return g.open > 0; })) return;
  Win();
  ShowWinResult();
}

void CheckPointMode::FlyToGoal(Watermelon& piece, engine::SceneNode& goalNode, int open) {
  // Out of the fruit container: a flying fruit is no longer on the board, so it is neither saved
  // nor cleared out with it.
  if (tra_goalFlights) piece.Node().SetParent(tra_goalFlights.Get(), engine::WorldPositionStays::Yes);
  engine::SceneNode* icon = goalNode.Find("img_bg/img");
  engine::Vector3 to = icon ? icon->Position() : goalNode.Position();
  ++flying_;
  engine::Ref<engine::SceneNode> goalRef(&goalNode);
  engine::Ref<engine::SceneNode> pieceRef(&piece.Node());
  int generation = generation_;
  engine::Tweens()
      .NewSequence()
      .Append(engine::DOMove(piece.Node(), to, kFlightSeconds))
      .Append(engine::DOScale(piece.Node(), 0.0f, kShrinkSeconds))
      .SetTarget(this)
      .OnComplete([this, goalRef, pieceRef, open, generation] {
        if (engine::SceneNode* node = pieceRef.Get()) engine::Destroy(*node);
        if (generation != generation_) return;
        --flying_;
        if (engine::SceneNode* node = goalRef.Get()) ShowGoalCount(*node, open);
        if (won_ && flying_ == 0) ShowWinResult();
      });
}

void CheckPointMode::Win() {
  won_ = true;
  wonCheckPoint_ = GlobalDataManager::Instance().curCheckPoint;
  recordedWin_.reset();
  StopStepOut();
  if (game_) game_->EndCheckPointWon();
}

void CheckPointMode::ShowWinResult() {
  GlobalDataManager& data = GlobalDataManager::Instance();
  float seconds = GameSeconds();
  ++generation_;
  won_ = false;
  // The level is won before any window opens, and the result shows the level that was won.
  const int won = RecordWin();
  recordedWin_.reset();
  auto showResult = [won] {
    auto result = std::make_shared<UIWindowContextData>("win", ResultType::Win);
    result->Set(std::string(Panel_Result::kRecordedLevel), won);
    UIManager::Instance().ShowWindow<Panel_Result>(result);
  };
  if (wonCheckPoint_ == data.showRatingCP && data.isNeedRating() == 0) {
    // The rating window takes the result's place, and closing it brings the result after all.
    auto rating = std::make_shared<UIWindowContextData>();
    rating->AddAction(std::string(Panel_Rating::kOnClose), showResult);
    UIManager::Instance().ShowWindow<Panel_Rating>(rating);
  } else {
    showResult();
  }
  ReportLevelFinish(wonCheckPoint_, seconds);
}

void CheckPointMode::OnApplicationPause(bool paused) {
  if (paused && won_ && flying_ > 0) RecordWin();
}

int CheckPointMode::RecordWin() {
  if (!recordedWin_) recordedWin_ = RecordCheckPointWin();
  return *recordedWin_;
}

void CheckPointMode::Stop() {
  StopStepOut();
  // The last fruit was still on its way: the level is won all the same.
  if (won_ && flying_ > 0) {
    RecordWin();
    ReportLevelFinish(wonCheckPoint_, GameSeconds());
  }
  recordedWin_.reset();
  inPlay_ = false;
  won_ = false;
  flying_ = 0;
  ++generation_;
  if (tra_goalFlights) {
    std::vector<engine::SceneNode*> flights;
    for (const auto& child : tra_goalFlights->Children()) flights.push_back(child.get());
    for (engine::SceneNode* node : flights) engine::Destroy(*node);
  }
}

}  // namespace plumora
