/*
 * Plays the wanted number of endless games by feeding touch input to the engine frame by frame,
 * then reports them. Run alternates Act, which gives one frame's input and moves the stage, with
 * the engine's frame, and afterwards looks at what that frame changed. The stages go from Menu
 * through Starting, Playing and Ended, then back to Starting for the next game; Fail leads to Done
 * from wherever it is called. BeginGame takes the starting marks that EndGame subtracts from, and
 * it measures the box that the check after each frame relies on.
 */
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
#include "engine/net/http_client.h"
#include "engine/physics/colliders.h"
#include "engine/store/player_prefs.h"
#include "game/cloud.h"
#include "game/level_manger.h"
#include "game/panel_lose.h"
#include "game/panel_main_game.h"
#include "game/watermelon.h"
#include "game/watermelon_creater.h"
#include "rank/panel_rank_up.h"
#include "save/global_data_manager.h"
#include "ui/ui.h"
#include "ui/popups/panel_waiting.h"
#include "ui/ui_tools.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora {
namespace {

// Caps the printed lines over the whole run, not per game; the count of outside frames in the
// report goes on past it.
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
  // Returning here keeps the divisions by the number of games below from dividing by zero.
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
  // Game seconds per wall second: 300 s played in 800 ms gives 300 * 1000 / 800, or 375 times real
  // time.
  double speed = wall > 0 ? played * 1000 / wall : 0;
  return fmt::format("summary: {} games, mean score {:.0f}, best {}, mean wall {:.0f} ms, {:.0f}x real time",
                     games.size(), scores / n, best, wall / n, speed);
}

// The engine is kept by reference and must outlive the player. `print` must hold a callable, since
// Run always prints a summary and an empty std::function throws when called.
AutoPlayer::AutoPlayer(engine::Engine& engine, int games, LineSink print)
    : engine_(engine), gamesWanted_(games), print_(std::move(print)) {
  NameTheAutoPlayer();
}

AutoPlayReport AutoPlayer::Run() {
  // EndGame compares the count only after a game is over, so without this line a request for zero
  // games would still play one.
  if (gamesWanted_ < 1) stage_ = Stage::Done;
  // Input goes in before the frame that reads it. The frame is counted before the checks, so they
  // report the number of frames completed.
  while (Act()) {
    engine_.RunFrame();
    hand_.FrameDone();
    CountDrop();
    CheckPiecesInsideBox();
  }
  if (report_.outsideFrames > 0)
    print_(fmt::format("outside the walls: a piece stood outside the box in {} frames", report_.outsideFrames));
  print_(FormatSummary(report_.games));
  return report_;
}

bool AutoPlayer::Act() {
  // Lifting the finger takes up the whole frame: the stage logic waits for the next one, so it
  // sees what the finished tap did.
  if (hand_.FinishTap()) return true;
  switch (stage_) {
    case Stage::Menu: ActOnMenu(); break;
    case Stage::Starting: ActWhileStarting(); break;
    case Stage::Playing: ActWhilePlaying(); break;
    case Stage::Ended: ActAfterTheGame(); break;
    case Stage::Done: break;
  }
  // The call that reaches Done already returns false, so no further frame runs after the last game
  // or a failure.
  return stage_ != Stage::Done;
}

// Games finished before the failure stay in the report, and Run still prints their summary.
// Callers return straight after it, or they could overwrite the Done stage.
void AutoPlayer::Fail(std::string error) {
  report_.error = std::move(error);
  print_("autoplay stopped: " + report_.error);
  stage_ = Stage::Done;
}

void AutoPlayer::ActOnMenu() {
  // Measured from the first frame of the run and not from stageFrame_, because Menu is the first
  // stage and is never entered again.
  if (hand_.Frame() > hand_.Frames(kMenuPatience)) return Fail("the main menu never started a game");
  auto* init = engine_.GetScene().FindObjectOfType<AppInit>();
  // Tested before Finished, so a failed start-up is reported with its own reason instead of
  // running out the patience.
  if (init && !init->StartupError().empty()) return Fail("start-up failed: " + init->StartupError());
  // Nothing is asked of the managers before start-up has brought them up in its own order.
  UIManager* ui = UIManager::InstanceNotAutoCreate();
  if (!init || !init->Finished() || !ui) return;
  // The stage changes when the play window is seen, not when the button is tapped, so a tap
  // without effect leads to another try.
  if (ui->IsWindowShown<Panel_MainGame>()) {
    stage_ = Stage::Starting;
    stageFrame_ = hand_.Frame();
    return;
  }
  auto* menu = ui->GetWindow<Panel_Welcome>(AutoCreate::No, AutoShow::No);
  if (!menu || !menu->IsShown() || menu->IsLock()) return;
  if (hand_.TappedWithin(kTapRetrySeconds) || hand_.PutAsideTodaysGift()) return;
  hand_.Tap(UITools::FindDeepChild(menu->Node(), "btn_start"));
}

void AutoPlayer::ActWhileStarting() {
  Panel_MainGame* game = Game();
  // The lose panel of the game before must be gone as well; otherwise ActWhilePlaying would take
  // it for the end of the new game at once.
  bool ready = game && game->State() == GameState::playing && game->HeldWatermelon() &&
               !UIManager::InstanceNotAutoCreate()->IsWindowShown<Panel_Lose>();
  if (ready) return BeginGame();
  if (hand_.Frame() - stageFrame_ > hand_.Frames(kRestartPatience)) Fail("a new game never got a fruit to drop");
}

void AutoPlayer::BeginGame() {
  current_ = {};
  gameStartFrame_ = hand_.Frame();
  gameStartTime_ = engine::Time::time();
  gameStartWall_ = std::chrono::steady_clock::now();
  hand_.Reset();
  // CountDrop does nothing outside the Playing stage, so the fruit already held is noted here; its
  // drop is then counted as the first.
  lastHeld_ = Game()->HeldWatermelon();
  // Measured anew for each game, which also discards the counts kept for the last game's pieces.
  watch_ = PieceBoxWatch::For(*Game());
  if (!watch_) return Fail("the play window has no walls and floor to check the pieces against");
  stage_ = Stage::Playing;
}

void AutoPlayer::ActWhilePlaying() {
  Panel_MainGame* game = Game();
  if (!game) return Fail("the play window went away during a game");
  // Comes before the drop in progress is continued, so a game that ends under the finger is closed
  // at once; EndGame lifts the finger.
  if (UIManager::InstanceNotAutoCreate()->IsWindowShown<Panel_Lose>()) return EndGame();
  if (ActOnRankUp()) return;
  if (engine::Time::time() - gameStartTime_ > kLongestGame)
    return Fail(fmt::format("game {} did not end within {:.0f} s", report_.games.size() + 1, kLongestGame));
  if (hand_.Dropping()) return hand_.StepDrop(*game);
  if (game->State() != GameState::playing || !game->HeldWatermelon()) return;
  // The goal list is empty because endless games have no goal levels to prefer. watch_ was filled
  // by BeginGame before this stage could begin.
  if (!hand_.BeginDrop(*game, watch_->box(), {})) Fail("the play window has no cloud to drag");
}

// A submitted game may end on the rank-up popup first, which leads on to the lose panel when
// closed; while the rank service answers, the frames wait a moment for the network.
bool AutoPlayer::ActOnRankUp() {
  UIManager* ui = UIManager::InstanceNotAutoCreate();
  if (ui->IsWindowShown<Panel_Waiting>()) {
    engine::HttpClient::Current().Wait(std::chrono::milliseconds(2));
    // True makes ActWhilePlaying return early, so waiting for the service neither starts a drop
    // nor meets the time limit. The frames still count towards the game.
    return true;
  }
  auto* rankUp = ui->GetWindow<Panel_RankUp>(AutoCreate::No, AutoShow::No);
  if (!rankUp || !rankUp->IsShown()) return false;
  if (!rankUp->IsLock() && !hand_.TappedWithin(kTapRetrySeconds))
    hand_.Tap(UITools::FindDeepChild(rankUp->Node(), "btn_Close"));
  // Also true while the popup is locked or was just tapped: as long as it is shown, no drop goes
  // on beneath it.
  return true;
}

// Counts a drop on the one frame where the held fruit goes from present to none during play. Held,
// held, none, none, held adds one. A fruit that disappears in another game state adds nothing.
void AutoPlayer::CountDrop() {
  if (stage_ != Stage::Playing) return;
  Panel_MainGame* game = Game();
  const void* held = game ? game->HeldWatermelon() : nullptr;
  if (lastHeld_ && !held && game->State() == GameState::playing) ++current_.dropped;
  lastHeld_ = held;
}

void AutoPlayer::EndGame() {
  hand_.CancelDrop();
  current_.score = GlobalDataManager::Instance().score();
  current_.merges = LevelManger::Instance().mergeCount;
  current_.frames = hand_.Frame() - gameStartFrame_;
  current_.gameSeconds = engine::Time::time() - gameStartTime_;
  current_.wallMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gameStartWall_).count();
  report_.games.push_back(current_);
  print_(FormatGameLine(static_cast<int>(report_.games.size()), current_));
  // After the last game the lose panel is left open, since no further game is to be started.
  if (static_cast<int>(report_.games.size()) >= gamesWanted_) {
    stage_ = Stage::Done;
    return;
  }
  stage_ = Stage::Ended;
  stageFrame_ = hand_.Frame();
  // ActAfterTheGame takes a tap as the sign that a restart was asked for, so earlier taps, such as
  // one on the rank-up popup, must not count.
  hand_.ForgetTaps();
}

void AutoPlayer::ActAfterTheGame() {
  auto* lose = UIManager::InstanceNotAutoCreate()->GetWindow<Panel_Lose>(AutoCreate::No, AutoShow::No);
  Panel_MainGame* game = Game();
  // Tested before the patience, so a restart that shows up on the last permitted frame still
  // succeeds.
  if (hand_.Tapped() && (!lose || !lose->IsShown()) && game && game->State() == GameState::playing) {
    stage_ = Stage::Starting;
    stageFrame_ = hand_.Frame();
    return;
  }
  if (hand_.Frame() - stageFrame_ > hand_.Frames(kRestartPatience)) return Fail("the lose panel never started a new game");
  if (!lose || !lose->IsShown() || lose->IsLock()) return;
  // At 60 frames a second the button is pressed from about frame 36 of this stage, and the stage
  // gives up after about frame 600.
  if (hand_.Frame() - stageFrame_ < hand_.Frames(kLosePanelSettle)) return;
  if (hand_.TappedWithin(kTapRetrySeconds)) return;
  hand_.Tap(UITools::FindDeepChild(lose->Node(), "btn_restart"));
}

void AutoPlayer::CheckPiecesInsideBox() {
  if (stage_ != Stage::Playing || !watch_) return;
  Panel_MainGame* game = Game();
  if (!game) return;
  std::vector<PieceBoxWatch::Outside> outside = watch_->Check(*game);
  if (outside.empty()) return;
  // One frame adds one, however many pieces are outside in it.
  ++report_.outsideFrames;
  const PieceBoxWatch::Box& box = watch_->box();
  for (const PieceBoxWatch::Outside& piece : outside)
    if (++reportedOutside_ <= kMaxOutsideLinesPrinted)
      print_(fmt::format("outside the walls: game {}, frame {}: a level {} piece at ({:.1f}, {:.1f}), radius {:.1f}, "
                         "{:.1f} past the box for {} frames (walls at {:.1f} and {:.1f}, floor at {:.1f})",
                         report_.games.size() + 1, hand_.Frame() - gameStartFrame_, piece.level, piece.position.x,
                         piece.position.y, piece.radius, piece.past, piece.frames, box.left, box.right, box.floor));
}

// Measures the three faces once. The result holds plain numbers, so it stays right only while
// walls, floor and container keep their places.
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
  // With left wall corners at x -420 and -400 the face is -400, the largest; the right wall takes
  // its smallest x and the floor its largest y.
  box.left = std::max_element(l.begin(), l.end(), byX)->x;
  box.right = std::min_element(r.begin(), r.end(), byX)->x;
  box.floor = std::max_element(f.begin(), f.end(), byY)->y;
  return PieceBoxWatch(box);
}

std::vector<PieceBoxWatch::Outside> PieceBoxWatch::Check(const Panel_MainGame& game) {
  std::vector<Outside> outside;
  if (!game.Creater()) return outside;
  // Asked every frame of every game: while all pieces are well inside, it allocates nothing.
  pastNow_.clear();
  for (const auto& child : game.Creater()->GetWatermelonParent().Children()) {
    const engine::SceneNode* node = child.get();
    // A skipped piece is not entered in pastNow_, so its count of frames starts over when it comes
    // back.
    if (!node->ActiveSelf()) continue;
    auto* piece = node->GetComponent<Watermelon>();
    if (!piece || !piece->Circle()) continue;
    engine::Vector3 p = node->LocalPosition();
    float r = piece->Circle()->radius();
    // The reach past the worst of the three faces, negative when the piece is clear of them all.
    // With the left face at -400, a piece at x -380 with radius 30 reaches 10 past. The box has no
    // top, so height alone never counts.
    float past = std::max({box_.left - (p.x - r), (p.x + r) - box_.right, box_.floor - (p.y - r)});
    if (past <= kTolerance) continue;
    auto before = pastFrames_.find(node);
    // Counts calls in a row, hence one call per frame. A piece past a face by more than the
    // tolerance is let off for 30 frames and listed from the 31st, or at once if its centre is
    // out.
    int frames = pastNow_[node] = before == pastFrames_.end() ? 1 : before->second + 1;
    bool centreOut = p.x < box_.left || p.x > box_.right || p.y < box_.floor;
    if (centreOut || frames > kGraceFrames) outside.push_back({piece->cur_level(), {p.x, p.y}, r, past, frames});
  }
  // This check's counts become the ones the next check continues. Pieces that merged away or came
  // back inside are missing from them and so are forgotten.
  pastFrames_.swap(pastNow_);
  return outside;
}

// Looked up on each call and never kept, because the window can go away between frames. Creates
// and shows nothing; null when there is no manager or window.
Panel_MainGame* AutoPlayer::Game() const {
  UIManager* ui = UIManager::InstanceNotAutoCreate();
  return ui ? ui->GetWindow<Panel_MainGame>(AutoCreate::No, AutoShow::No) : nullptr;
}

}  // namespace plumora
