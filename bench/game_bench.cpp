// The endless game's own costs, on the real play window booted headless (no display):
//
//   BM_GameFrame          one whole headless frame (physics, scripts, tasks, tweens, and the draw
//                         list walked into the null renderer) with 30, 60 and 100 resting pieces
//   BM_GameFrameWithoutDrawing  the same frame without the draw
//   BM_GamePhysicsStep    its physics alone: the engine's step of the whole play window's world
//   BM_GameBareBox2DFrame the bare Box2D world with the same bodies (the pile, the waiting piece, the
//                         walls, the lid and the lose sensors), read from the settled board in
//                         the same run, stepped as the engine steps (two 1/120 s steps, 8 and 3
//                         iterations)
//   BM_GameFrameOverBareBox2D  both in turns, 32 frames of each at a time: the median ratio of the
//                         blocks, steady on a loaded machine where separate runs are not
//   BM_SoftwareFrame      the frame drawn by the software renderer at the window size, 100 pieces
//   BM_AutoplayGame       one game of the built-in player, seed 1: its game time over its wall time
//
// The pieces are level-1 fruit in a grid that may not merge (isCollider off), so the board keeps
// its size while it settles; the contact script still runs for every touching pair.
//
// Measured on the development machine (RelWithDebInfo, medians of 3), 30 / 60 / 100 pieces:
//
//   BM_GameFrame                 142 / 190 / 279 µs
//   BM_GameFrameWithoutDrawing    25 /  40 /  70 µs   (target: under 1 ms at 100)
//   BM_GamePhysicsStep           5.8 / 12.2 / 20.7 µs
//   BM_GameBareBox2DFrame        3.8 /  8.6 /  15 µs  (target: the frame under 1.5x this; 4.7x)
//   BM_SoftwareFrame/100         16.7 ms              (target: under 4 ms)
//   BM_AutoplayGame              1.19 s for 88 s of play, 80x real time (target: 300x)
//
// RESULTS.md says where the time goes.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/app_init.h"
#include "app/auto_player.h"
#include "core/utils.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/core/time.h"
#include "engine/gui/event_system.h"
#include "engine/gui/input.h"
#include "engine/gui/scene_drawer.h"
#include "engine/task/scheduler.h"
#include "engine/tween/tween_manager.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics2d.h"
#include "engine/assets/physics_material.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer_factory.h"
#include "engine/store/player_prefs.h"
#include "game/panel_main_game.h"
#include "game/watermelon.h"
#include "game/watermelon_creater.h"
#include "support/harness.h"
#include "ui/ui.h"

namespace plumora {
namespace {

using testing::GameHarness;

constexpr float kSettleSeconds = 8;

// The play window of the endless game with `count` resting pieces in its box.
class Board {
 public:
  explicit Board(int count) {
    engine::PlayerPrefs::SetString("UserName", "Bench");
    auto* init = harness_.Scene().FindObjectOfType<AppInit>();
    harness_.RunUntil([&] { return init && init->Finished(); }, 5);
    if (engine::SceneNode* cover = harness_.Find("softLoadingObj")) cover->SetActive(false);
    game_ = UIManager::Instance().ShowWindow<Panel_MainGame>();
    harness_.RunSeconds(0.5f);
    if (!game_) return;
    engine::SceneNode& container = game_->Creater()->GetWatermelonParent();
    float floor = -container.RectSize().y / 2;
    for (int i = 0; i < count; ++i) {
      Watermelon* piece = Watermelon::Create(container);
      piece->SetWatermelon(1, true);
      piece->isCollider = false;
      piece->Node().SetLocalPosition({-414.0f + static_cast<float>(i % 10) * 92, floor + 50 + static_cast<float>(i / 10) * 90, 0});
      piece->EnableWatermelon({0, 0});
      pieces_.push_back(piece);
    }
    harness_.RunSeconds(kSettleSeconds);
  }

  bool Ready() const { return game_ && static_cast<int>(game_->Creater()->GetActiveChildren().size()) == static_cast<int>(pieces_.size()); }
  GameHarness& Harness() { return harness_; }
  const std::vector<Watermelon*>& Pieces() const { return pieces_; }
  const Panel_MainGame& Game() const { return *game_; }
  int Awake() const {
    int awake = 0;
    for (const Watermelon* piece : pieces_) awake += piece->Body()->IsAwake();
    return awake;
  }

 private:
  GameHarness harness_;
  Panel_MainGame* game_ = nullptr;
  std::vector<Watermelon*> pieces_;
};

void PieceCounts(benchmark::internal::Benchmark* b) {
  b->ArgName("pieces");
  for (int pieces : {30, 60, 100}) b->Arg(pieces);
}

// The settled pile asleep, as it lies, and awake: both sides then wake every body before each
// frame, so Box2D solves the whole pile every step and every touching pair is told it still
// touches.
void PilesAsleepAndAwake(benchmark::internal::Benchmark* b) {
  b->ArgNames({"pieces", "awake"});
  for (int pieces : {30, 100})
    for (int awake : {0, 1}) b->Args({pieces, awake});
}

// One measured frame of the board, out of line so that a profiler can collect exactly these frames
// (callgrind --toggle-collect='*MeasuredFrame*') and not the settling before them.
[[gnu::noinline]] void MeasuredFrame(Board& board, bool wake) {
  if (wake)
    for (Watermelon* piece : board.Pieces()) piece->Body()->WakeUp();
  board.Harness().RunFrames(1);
}

void BM_GameFrame(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  if (!board.Ready()) return state.SkipWithError("the board did not keep its pieces");
  const bool wake = state.range(1) != 0;
  for (auto _ : state) MeasuredFrame(board, wake);
  state.counters["awakeBodies"] = board.Awake();
}
BENCHMARK(BM_GameFrame)->Apply(PilesAsleepAndAwake)->Unit(benchmark::kMicrosecond);

// The frame loop's stages in its order (engine.cpp, Engine::RunFrame), all but the draw.
void RunFrameWithoutDrawing(engine::Scene& scene) {
  float delta = 1.0f / 60;
  engine::Time::BeginFrame(delta);
  engine::Audio::Update(engine::Time::unscaledDeltaTime());
  engine::Input::BeginFrame();
  engine::EventSystem::Current().Process();
  engine::Physics2D::Step(engine::Time::deltaTime());
  scene.RunUpdate();
  engine::TaskScheduler::Current().ResumeFrame();
  engine::Tweens().Update(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
  scene.RunLateUpdate();
  engine::Resources::PollAsync();
  engine::TaskScheduler::Current().ResumeEndOfFrame();
  scene.FreeDestroyed();
}

void BM_GameFrameWithoutDrawing(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  if (!board.Ready()) return state.SkipWithError("the board did not keep its pieces");
  for (auto _ : state) RunFrameWithoutDrawing(board.Harness().Scene());
  state.counters["awakeBodies"] = board.Awake();
}
BENCHMARK(BM_GameFrameWithoutDrawing)->Apply(PieceCounts)->Unit(benchmark::kMicrosecond);

void BM_GamePhysicsStep(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  if (!board.Ready()) return state.SkipWithError("the board did not keep its pieces");
  for (auto _ : state) engine::Physics2D::Step(1.0f / 60);
  state.counters["awakeBodies"] = board.Awake();
}
BENCHMARK(BM_GamePhysicsStep)->Apply(PieceCounts)->Unit(benchmark::kMicrosecond);

// A static Box2D body for a box collider of the play window (a wall, the lid, a lose sensor), as
// the engine builds it: at the node's world pose, sized and offset by the node's world scale.
void AddBox(b2World& world, const engine::BoxCollider2D& box) {
  const engine::Affine2& m = box.Node().LocalToWorld();
  engine::Vector2 scale = engine::PhysicsWorld::WorldScale(box.Node());
  b2BodyDef def;
  def.position.Set(m.tx, m.ty);
  def.angle = m.RotationDegrees() * 3.14159265358979f / 180.0f;
  b2PolygonShape shape;
  engine::Vector2 center = engine::Vector2::Scale(box.offset(), scale);
  shape.SetAsBox(std::fabs(box.size().x * scale.x) / 2, std::fabs(box.size().y * scale.y) / 2, {center.x, center.y}, 0);
  b2FixtureDef fixture;
  fixture.shape = &shape;
  fixture.isSensor = box.isTrigger();
  world.CreateBody(&def)->CreateFixture(&fixture);
}

// The bare Box2D world of a settled board: the same bodies, settled as long, stepped as the engine
// steps them.
class BareWorld {
 public:
  explicit BareWorld(const Board& board) : world_({engine::Physics2D::gravity().x, engine::Physics2D::gravity().y}) {
    // Every static collider the game's world holds: the walls and the floor, the lid, and the two
    // lose sensors that overlap the pile.
    for (const engine::BoxCollider2D* box : board.Game().Node().GetComponentsInChildren<engine::BoxCollider2D>())
      if (box->IsActiveAndEnabled()) AddBox(world_, *box);
    // The pile, and the piece that waits to be dropped; only the pile is woken.
    for (const Watermelon* piece : board.Game().Node().GetComponentsInChildren<Watermelon>()) {
      if (!piece->Body()) continue;
      b2Body* body = AddPiece(*piece);
      if (std::find(board.Pieces().begin(), board.Pieces().end(), piece) != board.Pieces().end()) pile_.push_back(body);
    }
    for (int i = 0; i < kSettleSeconds * 120; ++i) world_.Step(engine::Physics2D::kFixedStep, 8, 3);
  }

  void WakePile() {
    for (b2Body* body : pile_) body->SetAwake(true);
  }
  // One frame's physics: two 1/120 s steps.
  void StepFrame() {
    world_.Step(engine::Physics2D::kFixedStep, 8, 3);
    world_.Step(engine::Physics2D::kFixedStep, 8, 3);
  }
  int Awake() const {
    int awake = 0;
    for (const b2Body* b : pile_) awake += b->IsAwake();
    return awake;
  }

 private:
  b2Body* AddPiece(const Watermelon& piece) {
    const engine::Rigidbody2D& rb = *piece.Body();
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(rb.position().x, rb.position().y);
    def.linearDamping = rb.drag();
    def.angularDamping = rb.angularDrag();
    def.gravityScale = rb.gravityScale();
    b2Body* body = world_.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = piece.Circle()->radius() * engine::PhysicsWorld::WorldScale(piece.Node()).x;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1;
    const engine::PhysicsMaterial2D defaults;
    const engine::PhysicsMaterial2D* material = piece.Circle()->sharedMaterial().get();
    if (!material) material = &defaults;
    fixture.friction = material->friction;
    fixture.restitution = material->bounciness;
    body->CreateFixture(&fixture);
    b2MassData mass;
    body->GetMassData(&mass);
    mass.I *= rb.mass() / mass.mass;
    mass.mass = rb.mass();
    body->SetMassData(&mass);
    return body;
  }

  b2World world_;
  std::vector<b2Body*> pile_;
};

void BM_GameBareBox2DFrame(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  if (!board.Ready()) return state.SkipWithError("the board did not keep its pieces");
  BareWorld bare(board);
  const bool wake = state.range(1) != 0;
  for (auto _ : state) {
    if (wake) bare.WakePile();
    bare.StepFrame();
  }
  state.counters["awakeBodies"] = bare.Awake();
}
BENCHMARK(BM_GameBareBox2DFrame)->Apply(PilesAsleepAndAwake)->Unit(benchmark::kMicrosecond);

// The frame and the bare step of the same board in turns, a block of each at a time, so that both
// see the same load on a shared machine: "ratio" is the median over the blocks of the frame's time
// over the bare step's.
void BM_GameFrameOverBareBox2D(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  if (!board.Ready()) return state.SkipWithError("the board did not keep its pieces");
  BareWorld bare(board);
  const bool wake = state.range(1) != 0;
  constexpr int kBlock = 32;
  using Clock = std::chrono::steady_clock;
  std::vector<double> ratios;
  double frameSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kBlock; ++i) MeasuredFrame(board, wake);
    Clock::time_point middle = Clock::now();
    for (int i = 0; i < kBlock; ++i) {
      if (wake) bare.WakePile();
      bare.StepFrame();
    }
    Clock::time_point end = Clock::now();
    double frame = std::chrono::duration<double>(middle - start).count();
    double step = std::chrono::duration<double>(end - middle).count();
    frameSeconds += frame;
    bareSeconds += step;
    ratios.push_back(frame / step);
  }
  std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
  const double blocks = static_cast<double>(state.iterations()) * kBlock;
  state.counters["ratio"] = ratios[ratios.size() / 2];
  state.counters["frameUs"] = frameSeconds * 1e6 / blocks;
  state.counters["bareUs"] = bareSeconds * 1e6 / blocks;
  state.counters["awakeBodies"] = board.Awake();
}
BENCHMARK(BM_GameFrameOverBareBox2D)->Apply(PilesAsleepAndAwake)->Unit(benchmark::kMicrosecond);

void BM_SoftwareFrame(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  if (!board.Ready()) return state.SkipWithError("the board did not keep its pieces");
  std::string error;
  auto software = engine::CreateRenderer(engine::RendererKind::Offscreen, 540, 960, "", &error);
  if (!software) return state.SkipWithError(error.c_str());
  for (auto _ : state) engine::DrawScene(board.Harness().Scene(), *software);
}
BENCHMARK(BM_SoftwareFrame)->Arg(100)->ArgName("pieces")->Unit(benchmark::kMillisecond);

void BM_AutoplayGame(benchmark::State& state) {
  double gameSeconds = 0, wallMs = 0;
  for (auto _ : state) {
    GameHarness harness;
    Utils::SetRandomSeed(1);
    AutoPlayer player(harness.Engine(), 1, [](const std::string&) {});
    AutoPlayReport report = player.Run();
    if (!report.Passed() || report.games.empty()) return state.SkipWithError("the built-in player failed");
    gameSeconds += report.games[0].gameSeconds;
    wallMs += report.games[0].wallMilliseconds;
  }
  state.counters["gameSeconds"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["xRealTime"] = wallMs > 0 ? gameSeconds * 1000 / wallMs : 0;
}
BENCHMARK(BM_AutoplayGame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plumora
