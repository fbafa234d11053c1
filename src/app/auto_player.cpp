#include "app/auto_player.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <fmt/format.h>

#include "app/app_init.h"
#include "core/utils.h"
#include "engine/core/time.h"
#include "engine/gui/camera.h"
#include "engine/gui/input.h"
#include "engine/physics/colliders.h"
#include "engine/store/player_prefs.h"
#include "rewards/panel_daily_check_in.h"
#include "game/cloud.h"
#include "game/level_manger.h"
#include "game/panel_lose.h"
#include "game/panel_main_game.h"
#include "game/watermelon.h"
#include "game/watermelon_creater.h"
#include "save/global_data_manager.h"
#include "ui/ui.h"
#include "ui/ui_tools.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora {
namespace {

constexpr int kFinger = 0;
constexpr const char* kPlayerNameKey = "UserName";
constexpr const char* kPlayerName = "Autoplayer";
// The window takes a drop 0.4 s after the last one, counted down in 32-bit floats: a few frames
// more between two lifts of the finger keep clear of the edge.
constexpr float kDropCooldown = 0.4f;
constexpr int kCooldownMarginFrames = 3;
// Moves of the finger from the cloud to the target; it also goes this far down the screen, so the
// touch is always a drag even when the target is right below the cloud.
constexpr int kDragMoves = 6;
constexpr float kDragDownPixels = 30;
// The cloud follows the finger at once in one control style and eases towards it in the other;
// it is given this long to arrive before the fruit is let go wherever the cloud is.
constexpr int kMaxHoldFrames = 60;
// Columns over the box where the player looks at the height of the pile.
constexpr int kColumns = 24;
// Random sideways offset of a drop, in container units.
constexpr float kJitter = 6;
constexpr int kMaxOutsideLinesPrinted = 20;

// Patience, in seconds of game time.
constexpr float kMenuPatience = 30;       // from launch until a game is running
constexpr float kTapRetrySeconds = 1;     // a tap that changed nothing is tried again
constexpr float kLosePanelSettle = 0.6f;  // the lose panel pops in before its button is pressed
constexpr float kRestartPatience = 10;
constexpr float kLongestGame = 3600;

}  // namespace

std::string FormatGameLine(int number, const AutoPlayGame& game) {
  return fmt::format("game {}: score {}, merges {}, dropped {}, game {:.1f} s, frames {}, wall {:.0f} ms", number,
                     game.score, game.merges, game.dropped, game.gameSeconds, game.frames, game.wallMilliseconds);
}

std::string FormatSummary(const std::vector<AutoPlayGame>& games) {
  if (games.empty()) return "summary: 0 games";
  double scores = 0, wall = 0, played = 0;
  int best = 0;
  for (const AutoPlayGame& game : games) {
    scores += game.score;
    wall += game.wallMilliseconds;
    played += game.gameSeconds;
    best = std::max(best, game.score);
  }
  double n = static_cast<double>(games.size());
  double speed = wall > 0 ? played * 1000 / wall : 0;
  return fmt::format("summary: {} games, mean score {:.0f}, best {}, mean wall {:.0f} ms, {:.0f}x real time",
                     games.size(), scores / n, best, wall / n, speed);
}

AutoPlayer::AutoPlayer(engine::Engine& engine, int games, LineSink print)
    : engine_(engine), gamesWanted_(games), print_(std::move(print)) {
  // A returning player: with a name on record no name dialog covers the menu.
  if (!engine::PlayerPrefs::HasKey(kPlayerNameKey)) engine::PlayerPrefs::SetString(kPlayerNameKey, kPlayerName);
}

AutoPlayReport AutoPlayer::Run() {
  if (gamesWanted_ < 1) stage_ = Stage::Done;
  while (Act()) {
    engine_.RunFrame();
    ++frame_;
    CountDrop();
    CheckPiecesInsideBox();
  }
  if (report_.outsideFrames > 0)
    print_(fmt::format("outside the walls: a piece stood outside the box in {} frames", report_.outsideFrames));
  print_(FormatSummary(report_.games));
  return report_;
}

bool AutoPlayer::Act() {
  if (pendingRelease_) {
    engine::Input::PointerUp(kFinger, *pendingRelease_);
    pendingRelease_.reset();
    return true;
  }
  switch (stage_) {
    case Stage::Menu: ActOnMenu(); break;
    case Stage::Starting: ActWhileStarting(); break;
    case Stage::Playing: ActWhilePlaying(); break;
    case Stage::Ended: ActAfterTheGame(); break;
    case Stage::Done: break;
  }
  return stage_ != Stage::Done;
}

void AutoPlayer::Fail(std::string error) {
  report_.error = std::move(error);
  print_("autoplay stopped: " + report_.error);
  stage_ = Stage::Done;
}

void AutoPlayer::ActOnMenu() {
  if (frame_ > Frames(kMenuPatience)) return Fail("the main menu never started a game");
  auto* init = engine_.GetScene().FindObjectOfType<AppInit>();
  if (init && !init->StartupError().empty()) return Fail("start-up failed: " + init->StartupError());
  // Nothing is asked of the managers before start-up has brought them up in its own order.
  UIManager* ui = UIManager::InstanceNotAutoCreate();
  if (!init || !init->Finished() || !ui) return;
  if (ui->IsWindowShown<Panel_MainGame>()) {
    stage_ = Stage::Starting;
    stageFrame_ = frame_;
    return;
  }
  auto* menu = ui->GetWindow<Panel_Welcome>(AutoCreate::No, AutoShow::No);
  if (!menu || !menu->IsShown() || menu->IsLock()) return;
  if (lastTapFrame_ >= 0 && frame_ - lastTapFrame_ < Frames(kTapRetrySeconds)) return;
  // Today's gift may cover the menu; the player leaves it for later, as a player in a hurry does.
  if (auto* checkIn = ui->GetWindow<Panel_DailyCheckIn>(AutoCreate::No, AutoShow::No); checkIn && checkIn->IsShown()) {
    Tap(UITools::FindDeepChild(checkIn->Node(), "btn_Back"));
    return;
  }
  Tap(UITools::FindDeepChild(menu->Node(), "btn_start"));
}

void AutoPlayer::ActWhileStarting() {
  Panel_MainGame* game = Game();
  bool ready = game && game->State() == GameState::playing && game->HeldWatermelon() &&
               !UIManager::InstanceNotAutoCreate()->IsWindowShown<Panel_Lose>();
  if (ready) return BeginGame();
  if (frame_ - stageFrame_ > Frames(kRestartPatience)) Fail("a new game never got a fruit to drop");
}

void AutoPlayer::BeginGame() {
  current_ = {};
  gameStartFrame_ = frame_;
  gameStartTime_ = engine::Time::time();
  gameStartWall_ = std::chrono::steady_clock::now();
  gesture_ = {};
  lastReleaseFrame_ = -1;
  lastHeld_ = Game()->HeldWatermelon();
  watch_ = PieceBoxWatch::For(*Game());
  if (!watch_) return Fail("the play window has no walls and floor to check the pieces against");
  stage_ = Stage::Playing;
}

void AutoPlayer::ActWhilePlaying() {
  Panel_MainGame* game = Game();
  if (!game) return Fail("the play window went away during a game");
  if (UIManager::InstanceNotAutoCreate()->IsWindowShown<Panel_Lose>()) return EndGame();
  if (engine::Time::time() - gameStartTime_ > kLongestGame)
    return Fail(fmt::format("game {} did not end within {:.0f} s", report_.games.size() + 1, kLongestGame));
  if (gesture_.active) return StepGesture();
  if (game->State() != GameState::playing || !game->HeldWatermelon()) return;
  Cloud* cloud = game->GetCloud();
  engine::SceneNode* space = cloud ? cloud->Node().Parent() : nullptr;
  if (!space) return Fail("the play window has no cloud to drag");

  gesture_ = {};
  gesture_.active = true;
  gesture_.targetX = ChooseDropX();
  engine::Vector3 at = cloud->Node().LocalPosition();
  gesture_.from = ScreenPoint(space->TransformPoint({at.x, at.y}));
  gesture_.to = ScreenPoint(space->TransformPoint({gesture_.targetX, at.y})) - engine::Vector2{0, kDragDownPixels};
  gesture_.finger = gesture_.from;
  engine::Input::PointerDown(kFinger, gesture_.from);
}

void AutoPlayer::StepGesture() {
  Panel_MainGame* game = Game();
  if (game->State() != GameState::playing) {
    // The game ended under the finger: the cloud has forgotten the touch already.
    engine::Input::PointerUp(kFinger, gesture_.finger);
    gesture_ = {};
    return;
  }
  if (gesture_.moves < kDragMoves) {
    ++gesture_.moves;
    gesture_.finger = engine::Vector2::Lerp(gesture_.from, gesture_.to, static_cast<float>(gesture_.moves) / kDragMoves);
    engine::Input::PointerMove(kFinger, gesture_.finger);
    return;
  }
  ++gesture_.heldFrames;
  bool arrived = std::fabs(game->GetCloud()->Node().LocalPosition().x - gesture_.targetX) < 1 ||
                 gesture_.heldFrames >= kMaxHoldFrames;
  bool cooled = lastReleaseFrame_ < 0 || frame_ - lastReleaseFrame_ >= Frames(kDropCooldown) + kCooldownMarginFrames;
  if (!arrived || !cooled) return;
  engine::Input::PointerUp(kFinger, gesture_.finger);
  lastReleaseFrame_ = frame_;
  gesture_ = {};
}

float AutoPlayer::ChooseDropX() const {
  Panel_MainGame* game = Game();
  Cloud* cloud = game->GetCloud();
  CloudController* controller = cloud->cloudController.Get();
  engine::SceneNode& space = *cloud->Node().Parent();
  engine::SceneNode& container = game->Creater()->GetWatermelonParent();
  // The pile is read in the container's space; the answer goes back to the cloud's.
  auto toContainer = [&](float x) { return container.InverseTransformPoint(space.TransformPoint({x, 0})).x; };
  auto toCloudSpace = [&](float x) { return space.InverseTransformPoint(container.TransformPoint({x, 0})).x; };

  Watermelon* held = game->HeldWatermelon();
  float heldRadius = held->Height() / 2;
  float lo = watch_->box().left + heldRadius, hi = watch_->box().right - heldRadius;
  if (controller) {
    lo = std::max(lo, toContainer(controller->cloud_LeftPos_Drag.x));
    hi = std::min(hi, toContainer(controller->cloud_RightPos_Drag.x));
  }
  if (hi < lo) hi = lo;

  struct Column {
    float x, surface;
    const Watermelon* top;
  };
  std::vector<Watermelon*> pieces;
  for (engine::SceneNode* node : game->Creater()->GetActiveChildren())
    if (auto* piece = node->GetComponent<Watermelon>()) pieces.push_back(piece);
  std::vector<Column> columns;
  for (int i = 0; i < kColumns; ++i) {
    Column column{lo + (hi - lo) * static_cast<float>(i) / (kColumns - 1), watch_->box().floor, nullptr};
    for (const Watermelon* piece : pieces) {
      engine::Vector3 p = piece->Node().LocalPosition();
      float r = piece->Height() / 2, dx = std::fabs(p.x - column.x);
      if (dx >= r) continue;
      float surface = p.y + std::sqrt(r * r - dx * dx);
      if (surface > column.surface) column = {column.x, surface, piece};
    }
    columns.push_back(column);
  }

  // A piece of the held level on top of the pile takes it and merges; else the lowest column.
  const Column* best = nullptr;
  for (const Column& column : columns)
    if (column.top && column.top->cur_level() == held->cur_level() && (!best || column.surface < best->surface))
      best = &column;
  float x = 0;
  if (best) {
    x = best->top->Node().LocalPosition().x;
  } else {
    best = &*std::min_element(columns.begin(), columns.end(),
                              [](const Column& a, const Column& b) { return a.surface < b.surface; });
    x = best->x;
  }
  x = std::clamp(x + Utils::GetRandom(-kJitter, kJitter), lo, hi);
  return toCloudSpace(x);
}

void AutoPlayer::CountDrop() {
  if (stage_ != Stage::Playing) return;
  Panel_MainGame* game = Game();
  const void* held = game ? game->HeldWatermelon() : nullptr;
  if (lastHeld_ && !held && game->State() == GameState::playing) ++current_.dropped;
  lastHeld_ = held;
}

void AutoPlayer::EndGame() {
  if (gesture_.active) engine::Input::PointerUp(kFinger, gesture_.finger);
  gesture_ = {};
  current_.score = GlobalDataManager::Instance().score();
  current_.merges = LevelManger::Instance().mergeCount;
  current_.frames = frame_ - gameStartFrame_;
  current_.gameSeconds = engine::Time::time() - gameStartTime_;
  current_.wallMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gameStartWall_).count();
  report_.games.push_back(current_);
  print_(FormatGameLine(static_cast<int>(report_.games.size()), current_));
  if (static_cast<int>(report_.games.size()) >= gamesWanted_) {
    stage_ = Stage::Done;
    return;
  }
  stage_ = Stage::Ended;
  stageFrame_ = frame_;
  lastTapFrame_ = -1;
}

void AutoPlayer::ActAfterTheGame() {
  auto* lose = UIManager::InstanceNotAutoCreate()->GetWindow<Panel_Lose>(AutoCreate::No, AutoShow::No);
  Panel_MainGame* game = Game();
  if (lastTapFrame_ >= 0 && (!lose || !lose->IsShown()) && game && game->State() == GameState::playing) {
    stage_ = Stage::Starting;
    stageFrame_ = frame_;
    return;
  }
  if (frame_ - stageFrame_ > Frames(kRestartPatience)) return Fail("the lose panel never started a new game");
  if (!lose || !lose->IsShown() || lose->IsLock()) return;
  if (frame_ - stageFrame_ < Frames(kLosePanelSettle)) return;
  if (lastTapFrame_ >= 0 && frame_ - lastTapFrame_ < Frames(kTapRetrySeconds)) return;
  Tap(UITools::FindDeepChild(lose->Node(), "btn_restart"));
}

void AutoPlayer::CheckPiecesInsideBox() {
  if (stage_ != Stage::Playing || !watch_) return;
  Panel_MainGame* game = Game();
  if (!game) return;
  std::vector<PieceBoxWatch::Outside> outside = watch_->Check(*game);
  if (outside.empty()) return;
  ++report_.outsideFrames;
  const PieceBoxWatch::Box& box = watch_->box();
  for (const PieceBoxWatch::Outside& piece : outside)
    if (++reportedOutside_ <= kMaxOutsideLinesPrinted)
      print_(fmt::format("outside the walls: game {}, frame {}: a level {} piece at ({:.1f}, {:.1f}), radius {:.1f}, "
                         "{:.1f} past the box for {} frames (walls at {:.1f} and {:.1f}, floor at {:.1f})",
                         report_.games.size() + 1, frame_ - gameStartFrame_, piece.level, piece.position.x,
                         piece.position.y, piece.radius, piece.past, piece.frames, box.left, box.right, box.floor));
}

std::optional<PieceBoxWatch> PieceBoxWatch::For(const Panel_MainGame& game) {
  if (!game.Creater()) return std::nullopt;
  engine::SceneNode& container = game.Creater()->GetWatermelonParent();
  const engine::SceneNode* left = UITools::FindDeepChild(game.Node(), "coll_wallLeft");
  const engine::SceneNode* right = UITools::FindDeepChild(game.Node(), "coll_wallRight");
  const engine::SceneNode* floor = UITools::FindDeepChild(game.Node(), "coll_buttom");
  if (!left || !right || !floor) return std::nullopt;
  // A face is the side of the wall nearest the middle of the box: the innermost of its corners.
  auto corners = [&](const engine::SceneNode& node) {
    engine::Vector2 world[4];
    node.WorldCorners(world);
    std::vector<engine::Vector2> local;
    for (engine::Vector2 c : world) local.push_back(container.InverseTransformPoint(c));
    return local;
  };
  auto byX = [](engine::Vector2 a, engine::Vector2 b) { return a.x < b.x; };
  auto byY = [](engine::Vector2 a, engine::Vector2 b) { return a.y < b.y; };
  auto l = corners(*left), r = corners(*right), f = corners(*floor);
  Box box;
  box.left = std::max_element(l.begin(), l.end(), byX)->x;
  box.right = std::min_element(r.begin(), r.end(), byX)->x;
  box.floor = std::max_element(f.begin(), f.end(), byY)->y;
  return PieceBoxWatch(box);
}

std::vector<PieceBoxWatch::Outside> PieceBoxWatch::Check(const Panel_MainGame& game) {
  std::vector<Outside> outside;
  std::unordered_map<const engine::SceneNode*, int> pastNow;
  if (!game.Creater()) return outside;
  for (engine::SceneNode* node : game.Creater()->GetActiveChildren()) {
    auto* piece = node->GetComponent<Watermelon>();
    if (!piece || !piece->Circle()) continue;
    engine::Vector3 p = node->LocalPosition();
    float r = piece->Circle()->radius();
    float past = std::max({box_.left - (p.x - r), (p.x + r) - box_.right, box_.floor - (p.y - r)});
    if (past <= kTolerance) continue;
    auto before = pastFrames_.find(node);
    int frames = pastNow[node] = before == pastFrames_.end() ? 1 : before->second + 1;
    bool centreOut = p.x < box_.left || p.x > box_.right || p.y < box_.floor;
    if (centreOut || frames > kGraceFrames) outside.push_back({piece->cur_level(), {p.x, p.y}, r, past, frames});
  }
  pastFrames_ = std::move(pastNow);
  return outside;
}

int AutoPlayer::Frames(float seconds) const {
  return static_cast<int>(std::ceil(seconds / engine_.Setup().fixedDelta - 1e-3f));
}

bool AutoPlayer::Tap(const engine::SceneNode* node) {
  if (!node || !node->ActiveInHierarchy()) return false;
  engine::Vector2 corners[4];
  node->WorldCorners(corners);
  engine::Vector2 p = ScreenPoint((corners[0] + corners[2]) * 0.5f);
  engine::Input::PointerDown(kFinger, p);
  pendingRelease_ = p;
  lastTapFrame_ = frame_;
  return true;
}

engine::Vector2 AutoPlayer::ScreenPoint(engine::Vector2 world) const {
  UIManager* ui = UIManager::InstanceNotAutoCreate();
  engine::Camera* camera = ui ? ui->uiCamera() : nullptr;
  if (!camera) camera = engine::Camera::Main();
  return camera ? camera->WorldToScreenPoint(world) : world;
}

Panel_MainGame* AutoPlayer::Game() const {
  UIManager* ui = UIManager::InstanceNotAutoCreate();
  return ui ? ui->GetWindow<Panel_MainGame>(AutoCreate::No, AutoShow::No) : nullptr;
}

}  // namespace plumora
