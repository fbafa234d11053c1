// Physics cost of one 1/60 s frame (two fixed steps of 1/120 s): a pile of circles in a walled
// box, through the engine (node sync both ways, contact dispatch to a script on every piece) and,
// beside it, the bare Box2D world with the same bodies, shapes and steps. The pieces stand under a
// canvas-like parent of scale 10/1920, as in the play window. "awake:1" wakes every piece each
// frame, the busy moment after a drop; "awake:0" is the settled, sleeping pile.
//
// Measured on the development machine (RelWithDebInfo, one pinned core, medians of 5), µs per frame:
//
//   pieces   awake: engine / bare Box2D    asleep: engine / bare Box2D
//     30            78 / 65                        5.0 / 2.9
//     60           154 / 125                      11.5 / 9.7
//    100           275 / 214                      27 / 20.5
//    120           354 / 281
//
// One Box2D step of 120 awake circles is ~140 µs, near design.md's ~160 µs; we take two 1/120 s
// steps per frame for steadier stacks. The engine adds about a quarter on top awake and a third
// asleep.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <vector>

#include "engine/physics/colliders.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/scene.h"

namespace {

constexpr float kCanvasScale = 10.0f / 1920;
constexpr float kHalfWidth = 540 * kCanvasScale;
constexpr float kFloorY = -4;

struct Piece {
  engine::Vector2 position;  // world units
  float radius;
  float mass;
};

std::vector<Piece> Pieces(int count) {
  std::vector<Piece> pieces;
  for (int i = 0; i < count; ++i) {
    int level = 1 + i % 5;
    float radius = (30 + 8 * static_cast<float>(level)) * kCanvasScale;
    float x = -kHalfWidth + 0.4f + static_cast<float>(i % 12) * ((2 * kHalfWidth - 0.8f) / 11);
    pieces.push_back({{x, kFloorY + 0.5f + static_cast<float>(i / 12) * 0.5f}, radius, 2.0f * static_cast<float>(level)});
  }
  return pieces;
}

// The walls: floor and two sides, thick, as the play window has them.
struct WallSpec {
  engine::Vector2 center, size;
};
constexpr WallSpec kWalls[] = {{{0, kFloorY - 0.5f}, {2 * kHalfWidth + 2, 1}},
                               {{-kHalfWidth - 0.5f, 0}, {1, 10}},
                               {{kHalfWidth + 0.5f, 0}, {1, 10}}};

// Long enough for the pile to settle and fall asleep.
constexpr int kSettleFrames = 900;

// Pieces, and whether they are kept awake: the awake pile is the busy moment after a drop, the
// sleeping one the board at rest.
void Cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"pieces", "awake"});
  for (int pieces : {30, 60, 100, 120}) b->Args({pieces, 1});
  for (int pieces : {30, 60, 100}) b->Args({pieces, 0});
}

class ContactCounter : public engine::Component {
 public:
  int stays = 0;

 private:
  void OnCollisionStay2D(const engine::Collision2D&) override { ++stays; }
};

void BM_PhysicsFrame(benchmark::State& state) {
  engine::Physics2D::Reset();
  engine::Scene scene;
  engine::SceneNode& canvas = scene.CreateNode("canvas");
  canvas.SetLocalScale({kCanvasScale, kCanvasScale, 1});
  for (const WallSpec& w : kWalls) {
    engine::SceneNode& wall = scene.CreateNode("wall", &canvas);
    wall.SetPosition(w.center);
    wall.AddComponent<engine::BoxCollider2D>().SetSize(w.size * (1 / kCanvasScale));
  }
  engine::SceneNode& box = scene.CreateNode("box", &canvas);
  std::vector<engine::Rigidbody2D*> bodies;
  for (const Piece& p : Pieces(static_cast<int>(state.range(0)))) {
    engine::SceneNode& node = scene.CreateNode("piece", &box);
    node.SetPosition(p.position);
    auto& body = node.AddComponent<engine::Rigidbody2D>();
    body.SetMass(p.mass);
    node.AddComponent<engine::CircleCollider2D>().SetRadius(p.radius / kCanvasScale);
    node.AddComponent<ContactCounter>();
    bodies.push_back(&body);
  }
  bool awake = state.range(1) != 0;
  for (int i = 0; i < kSettleFrames; ++i) engine::Physics2D::Step(1.0f / 60);
  for (auto _ : state) {
    if (awake)
      for (auto* b : bodies) b->WakeUp();
    engine::Physics2D::Step(1.0f / 60);
  }
  int awakeCount = 0;
  for (auto* b : bodies) awakeCount += b->IsAwake();
  state.counters["awakeBodies"] = awakeCount;
}
BENCHMARK(BM_PhysicsFrame)->Apply(Cases)->Unit(benchmark::kMicrosecond);

void BM_BareBox2DFrame(benchmark::State& state) {
  b2World world({0, -9.81f});
  for (const WallSpec& w : kWalls) {
    b2BodyDef def;
    def.position.Set(w.center.x, w.center.y);
    b2PolygonShape shape;
    shape.SetAsBox(w.size.x / 2, w.size.y / 2);
    world.CreateBody(&def)->CreateFixture(&shape, 0);
  }
  std::vector<b2Body*> bodies;
  for (const Piece& p : Pieces(static_cast<int>(state.range(0)))) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(p.position.x, p.position.y);
    def.angularDamping = 0.05f;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = p.radius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1;
    fixture.friction = 0.4f;
    body->CreateFixture(&fixture);
    b2MassData mass;
    body->GetMassData(&mass);
    mass.I *= p.mass / mass.mass;
    mass.mass = p.mass;
    body->SetMassData(&mass);
    bodies.push_back(body);
  }
  bool awake = state.range(1) != 0;
  for (int i = 0; i < 2 * kSettleFrames; ++i) world.Step(1.0f / 120, 8, 3);
  for (auto _ : state) {
    if (awake)
      for (b2Body* b : bodies) b->SetAwake(true);
    world.Step(1.0f / 120, 8, 3);
    world.Step(1.0f / 120, 8, 3);
  }
  int awakeCount = 0;
  for (b2Body* b : bodies) awakeCount += b->IsAwake();
  state.counters["awakeBodies"] = awakeCount;
}
BENCHMARK(BM_BareBox2DFrame)->Apply(Cases)->Unit(benchmark::kMicrosecond);

}  // namespace
