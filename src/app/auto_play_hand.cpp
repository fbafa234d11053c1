#include "app/auto_play_hand.h"

#include <algorithm>
#include <cmath>

#include "core/utils.h"
#include "engine/gui/camera.h"
#include "engine/gui/input.h"
#include "engine/store/player_prefs.h"
#include "game/cloud.h"
#include "game/cloud_controller.h"
#include "game/panel_main_game.h"
#include "game/watermelon.h"
#include "game/watermelon_creater.h"
#include "rewards/panel_daily_check_in.h"
#include "ui/ui.h"
#include "ui/ui_tools.h"

namespace plumora {
namespace {

constexpr int kFinger = 0;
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
// How much lower, in container units, a column counts when its top fruit is the next bigger
// level, and how much higher when the held fruit would bury a smaller one.
constexpr float kNextBiggerBonus = 60;
constexpr float kBuryPenalty = 80;

}  // namespace

void NameTheAutoPlayer() {
  constexpr const char* kPlayerNameKey = "UserName";
  if (!engine::PlayerPrefs::HasKey(kPlayerNameKey)) engine::PlayerPrefs::SetString(kPlayerNameKey, "Autoplayer");
}

bool AutoPlayHand::FinishTap() {
  if (!pendingRelease_) return false;
  engine::Input::PointerUp(kFinger, *pendingRelease_);
  pendingRelease_.reset();
  return true;
}

bool AutoPlayHand::Tap(const engine::SceneNode* node) {
  if (!node || !node->ActiveInHierarchy()) return false;
  engine::Vector2 corners[4];
  node->WorldCorners(corners);
  engine::Vector2 p = ScreenPoint((corners[0] + corners[2]) * 0.5f);
  engine::Input::PointerDown(kFinger, p);
  pendingRelease_ = p;
  lastTapFrame_ = frame_;
  return true;
}

bool AutoPlayHand::PutAsideTodaysGift() {
  UIManager* ui = UIManager::InstanceNotAutoCreate();
  auto* checkIn = ui ? ui->GetWindow<Panel_DailyCheckIn>(AutoCreate::No, AutoShow::No) : nullptr;
  return checkIn && checkIn->IsShown() && Tap(UITools::FindDeepChild(checkIn->Node(), "btn_Back"));
}

bool AutoPlayHand::TappedWithin(float seconds) const {
  return lastTapFrame_ >= 0 && frame_ - lastTapFrame_ < Frames(seconds);
}

bool AutoPlayHand::BeginDrop(Panel_MainGame& game, const Box& box, const std::vector<int>& goalLevels) {
  Cloud* cloud = game.GetCloud();
  engine::SceneNode* space = cloud ? cloud->Node().Parent() : nullptr;
  if (!space) return false;
  gesture_ = {};
  gesture_.active = true;
  gesture_.targetX = ChooseDropX(game, box, goalLevels);
  engine::Vector3 at = cloud->Node().LocalPosition();
  gesture_.from = ScreenPoint(space->TransformPoint({at.x, at.y}));
  gesture_.to = ScreenPoint(space->TransformPoint({gesture_.targetX, at.y})) - engine::Vector2{0, kDragDownPixels};
  gesture_.finger = gesture_.from;
  engine::Input::PointerDown(kFinger, gesture_.from);
  return true;
}

void AutoPlayHand::StepDrop(Panel_MainGame& game) {
  if (game.State() != GameState::playing) {
    // The game ended under the finger: the cloud has forgotten the touch already.
    CancelDrop();
    return;
  }
  if (gesture_.moves < kDragMoves) {
    ++gesture_.moves;
    gesture_.finger = engine::Vector2::Lerp(gesture_.from, gesture_.to, static_cast<float>(gesture_.moves) / kDragMoves);
    engine::Input::PointerMove(kFinger, gesture_.finger);
    return;
  }
  ++gesture_.heldFrames;
  bool arrived = std::fabs(game.GetCloud()->Node().LocalPosition().x - gesture_.targetX) < 1 ||
                 gesture_.heldFrames >= kMaxHoldFrames;
  bool cooled = lastReleaseFrame_ < 0 || frame_ - lastReleaseFrame_ >= Frames(kDropCooldown) + kCooldownMarginFrames;
  if (!arrived || !cooled) return;
  engine::Input::PointerUp(kFinger, gesture_.finger);
  lastReleaseFrame_ = frame_;
  gesture_ = {};
}

void AutoPlayHand::CancelDrop() {
  if (gesture_.active) engine::Input::PointerUp(kFinger, gesture_.finger);
  gesture_ = {};
}

void AutoPlayHand::Reset() {
  gesture_ = {};
  lastReleaseFrame_ = -1;
}

float AutoPlayHand::ChooseDropX(Panel_MainGame& game, const Box& box, const std::vector<int>& goalLevels) const {
  Cloud* cloud = game.GetCloud();
  CloudController* controller = cloud->cloudController.Get();
  engine::SceneNode& space = *cloud->Node().Parent();
  engine::SceneNode& container = game.Creater()->GetWatermelonParent();
  // The pile is read in the container's space; the answer goes back to the cloud's.
  auto toContainer = [&](float x) { return container.InverseTransformPoint(space.TransformPoint({x, 0})).x; };
  auto toCloudSpace = [&](float x) { return space.InverseTransformPoint(container.TransformPoint({x, 0})).x; };

  Watermelon* held = game.HeldWatermelon();
  float heldRadius = held->Height() / 2;
  float lo = box.left + heldRadius, hi = box.right - heldRadius;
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
  for (engine::SceneNode* node : game.Creater()->GetActiveChildren())
    if (auto* piece = node->GetComponent<Watermelon>()) pieces.push_back(piece);
  std::vector<Column> columns;
  for (int i = 0; i < kColumns; ++i) {
    Column column{lo + (hi - lo) * static_cast<float>(i) / (kColumns - 1), box.floor, nullptr};
    for (const Watermelon* piece : pieces) {
      engine::Vector3 p = piece->Node().LocalPosition();
      float r = piece->Height() / 2, dx = std::fabs(p.x - column.x);
      if (dx >= r) continue;
      float surface = p.y + std::sqrt(r * r - dx * dx);
      if (surface > column.surface) column = {column.x, surface, piece};
    }
    columns.push_back(column);
  }

  // What dropping on a piece of the held level brings: the merge, and each merge that follows
  // when the new fruit touches one of its own level, counted thrice where it makes a goal's fruit.
  auto worth = [&](const Watermelon& top) {
    auto isGoal = [&](int level) { return std::find(goalLevels.begin(), goalLevels.end(), level) != goalLevels.end(); };
    int level = top.cur_level() + 1;
    int value = isGoal(level) ? 3 : 1;
    const Watermelon* at = &top;
    for (int chain = 0; chain < 3; ++chain) {
      engine::Vector3 p = at->Node().LocalPosition();
      float grown = at->Height() / 2 * 1.25f;
      const Watermelon* next = nullptr;
      for (const Watermelon* piece : pieces) {
        if (piece == at || piece->cur_level() != level) continue;
        engine::Vector3 q = piece->Node().LocalPosition();
        if (std::hypot(p.x - q.x, p.y - q.y) < grown + piece->Height() / 2 + 8) next = piece;
      }
      if (!next) break;
      ++level;
      value += isGoal(level) ? 3 : 1;
      at = next;
    }
    return value;
  };
  // A piece of the held level on top of the pile takes it and merges (the most worthwhile such
  // merge, the lowest of equals); else the lowest column.
  const Column* best = nullptr;
  int bestWorth = 0;
  for (const Column& column : columns) {
    if (!column.top || column.top->cur_level() != held->cur_level()) continue;
    int value = worth(*column.top);
    if (!best || value > bestWorth || (value == bestWorth && column.surface < best->surface)) {
      best = &column;
      bestWorth = value;
    }
  }
  float x = 0;
  if (best) {
    x = best->top->Node().LocalPosition().x;
  } else {
    // Low columns first; on top of the next bigger fruit is good (the two meet when the held
    // one grows), and burying a smaller fruit under a bigger one is not.
    auto cost = [&](const Column& c) {
      float value = c.surface;
      if (c.top && c.top->cur_level() == held->cur_level() + 1) value -= kNextBiggerBonus;
      if (c.top && c.top->cur_level() < held->cur_level()) value += kBuryPenalty;
      return value;
    };
    best = &*std::min_element(columns.begin(), columns.end(),
                              [&](const Column& a, const Column& b) { return cost(a) < cost(b); });
    x = best->x;
  }
  x = std::clamp(x + std::uniform_real_distribution<float>(-kJitter, kJitter)(random_), lo, hi);
  return toCloudSpace(x);
}

int AutoPlayHand::Frames(float seconds) const {
  return static_cast<int>(std::ceil(seconds / engine_.Setup().fixedDelta - 1e-3f));
}

engine::Vector2 AutoPlayHand::ScreenPoint(engine::Vector2 world) const {
  UIManager* ui = UIManager::InstanceNotAutoCreate();
  engine::Camera* camera = ui ? ui->uiCamera() : nullptr;
  if (!camera) camera = engine::Camera::Main();
  return camera ? camera->WorldToScreenPoint(world) : world;
}

}  // namespace plumora
