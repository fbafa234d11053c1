#include "engine/physics/rigidbody2d.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/app/log.h"
#include "physics_scene.h"

namespace engine::physics_testing {
namespace {

class RigidbodyTest : public PhysicsScene {};

class FallTest : public PhysicsScene, public testing::WithParamInterface<float> {};

TEST_P(FallTest, FallsWithGravityTimesItsScaleAndMovesItsNode) {
  float scale = GetParam();
  SceneNode& ball = Ball("ball", {1, 10});
  auto* body = ball.GetComponent<Rigidbody2D>();
  body->SetGravityScale(scale);
  Seconds(1);
  // Box2D integrates velocity first, so after n steps of h the drop is g·h²·n(n+1)/2.
  float drop = 9.81f * scale * Physics2D::kFixedStep * Physics2D::kFixedStep * 120 * 121 / 2;
  EXPECT_NEAR(body->velocity().y, -9.81f * scale, 1e-3f);
  EXPECT_NEAR(body->position().y, 10 - drop, 1e-3f);
  EXPECT_EQ(ball.Position().xy(), body->position()) << "the step writes the body's pose to its node";
  EXPECT_EQ(ball.Position().x, 1);
}

INSTANTIATE_TEST_SUITE_P(GravityScales, FallTest, testing::Values(1.0f, 0.98f, 0.0f, 2.0f));

// The same ball on a floor of each collider kind, each with its top at y = 0.
struct FloorCase {
  const char* name;
  std::function<void(SceneNode&)> addFloor;
  friend void PrintTo(const FloorCase& c, std::ostream* out) { *out << c.name; }
};

class FloorTest : public PhysicsScene, public testing::WithParamInterface<FloorCase> {};

TEST_P(FloorTest, BallComesToRestOnTheStaticFloor) {
  SceneNode& floor = scene.CreateNode("floor");
  GetParam().addFloor(floor);
  SceneNode& ball = Ball("ball", {0.3f, 2});
  auto* body = ball.GetComponent<Rigidbody2D>();
  Seconds(4);
  // Polygons and edges carry Box2D's skin of two slops.
  EXPECT_NEAR(ball.Position().y, 0.5f, 0.02f);
  EXPECT_NEAR(ball.Position().x, 0.3f, 0.01f);
  EXPECT_TRUE(body->IsSleeping()) << "a resting piece goes to sleep";
  Vector3 before = ball.Position();
  Seconds(0.5f);
  EXPECT_EQ(ball.Position(), before) << "nothing moves at rest";
}

INSTANTIATE_TEST_SUITE_P(
    Colliders, FloorTest,
    testing::Values(FloorCase{"Box",
                              [](SceneNode& n) {
                                n.SetPosition({0, -0.5f});
                                n.AddComponent<BoxCollider2D>().SetSize({10, 1});
                              }},
                    FloorCase{"ConcaveCup",
                              [](SceneNode& n) {
                                // A U whose inner floor is at y = 0: cut into triangles.
                                n.AddComponent<PolygonCollider2D>().SetPoints(
                                    {{-3, -1}, {3, -1}, {3, 3}, {2, 3}, {2, 0}, {-2, 0}, {-2, 3}, {-3, 3}});
                              }},
                    FloorCase{"Edge",
                              [](SceneNode& n) {
                                n.AddComponent<EdgeCollider2D>().SetPoints({{-5, 0}, {0, 0}, {5, 0}});
                              }},
                    FloorCase{"BoxScaledByItsNode",
                              [](SceneNode& n) {
                                // Sizes are in the node's units and follow its world scale.
                                n.SetLocalScale({0.01f, 0.01f, 1});
                                n.SetPosition({0, -0.5f});
                                n.AddComponent<BoxCollider2D>().SetSize({1000, 100});
                              }}),
    [](const testing::TestParamInfo<FloorCase>& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, MassIsTheOneAskedForWhateverTheShapeSize) {
  // A small heavy ball hits a big light one head-on without gravity: momentum counts set masses.
  Physics2D::SetGravity({0, 0});
  SceneNode& a = Ball("a", {0, 0}, 0.2f);
  SceneNode& b = Ball("b", {2, 0}, 0.8f);
  auto* ra = a.GetComponent<Rigidbody2D>();
  auto* rb = b.GetComponent<Rigidbody2D>();
  ra->SetMass(3);
  rb->SetMass(1);
  ra->SetVelocity({4, 0});
  Seconds(1);
  ASSERT_GT(rb->velocity().x, 0) << "the balls met";
  EXPECT_NEAR(3 * ra->velocity().x + 1 * rb->velocity().x, 12, 0.05f);

  LogCapture capture;
  ra->SetMass(0);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "mass must be positive"));
  EXPECT_EQ(ra->mass(), 3);
}

TEST_F(RigidbodyTest, TimeScaleZeroFreezesAndAStallIsCapped) {
  SceneNode& ball = Ball("ball", {0, 0});
  auto* body = ball.GetComponent<Rigidbody2D>();
  Time::SetTimeScale(0);
  for (int i = 0; i < 30; ++i) {
    Time::BeginFrame(1.0f / 60);
    Physics2D::Step(Time::deltaTime());
  }
  EXPECT_EQ(ball.Position().y, 0);
  EXPECT_EQ(body->velocity().y, 0);

  // A five-second stall simulates only the capped steps and forgets the rest.
  Time::SetTimeScale(1);
  Physics2D::Step(5);
  EXPECT_NEAR(body->velocity().y, -9.81f * Physics2D::kFixedStep * Physics2D::kMaxStepsPerFrame, 1e-4f);
  Physics2D::Step(1.0f / 60);
  EXPECT_NEAR(body->velocity().y, -9.81f * Physics2D::kFixedStep * (Physics2D::kMaxStepsPerFrame + 2), 1e-4f);
}

TEST_F(RigidbodyTest, ValuesSetBeforeTheBodyExistsAndKeptWhileInactive) {
  SceneNode& node = scene.CreateNode("held");
  node.SetActive(false);
  auto& body = node.AddComponent<Rigidbody2D>();
  node.AddComponent<CircleCollider2D>();
  body.SetGravityScale(0);
  body.SetVelocity({0, -10});
  node.SetActive(true);
  Steps(12);
  EXPECT_NEAR(node.Position().y, -1, 1e-4f) << "the velocity set before the body existed, and no gravity";

  node.SetActive(false);
  Vector2 kept = body.velocity();
  node.SetActive(true);
  EXPECT_EQ(body.velocity(), kept);
}

TEST_F(RigidbodyTest, SleepingBodyStaysUntilWokenOrItsGravityChanges) {
  SceneNode& ball = Ball("ball", {0, 0});
  auto* body = ball.GetComponent<Rigidbody2D>();
  body->Sleep();
  Steps(10);
  EXPECT_EQ(ball.Position().y, 0);
  body->WakeUp();
  Steps(1);
  EXPECT_LT(ball.Position().y, 0);

  body->SetGravityScale(0);
  body->SetVelocity({0, 0});
  body->Sleep();
  body->SetGravityScale(1);
  EXPECT_TRUE(body->IsAwake());
}

// --- node and body in both directions

TEST_F(RigidbodyTest, NodeMovedByCodeMovesItsBodyAndWakesIt) {
  Wall("floor", {0, -0.5f}, {20, 1});
  SceneNode& ball = Ball("ball", {0, 0.5f});
  auto* body = ball.GetComponent<Rigidbody2D>();
  Seconds(2);
  ASSERT_TRUE(body->IsSleeping());
  ball.SetPosition({5, 3});
  ball.SetRotation(30);
  Steps(1);
  EXPECT_NEAR(body->position().x, 5, 1e-5f);
  EXPECT_LT(body->position().y, 3) << "placed there and falling again";
  EXPECT_GT(body->position().y, 2.99f);
  EXPECT_NEAR(body->rotation(), 30, 1e-3f);
}

TEST_F(RigidbodyTest, HeldPieceFollowsItsParentAndDropsFromWhereItHangs) {
  // The held piece hangs under the cloud: no gravity, no collider, moved with its parent.
  SceneNode& cloud = scene.CreateNode("cloud");
  cloud.SetPosition({0, 8});
  SceneNode& piece = Ball("piece", {0, 7}, 0.5f, &cloud);
  auto* body = piece.GetComponent<Rigidbody2D>();
  auto* circle = piece.GetComponent<CircleCollider2D>();
  body->SetGravityScale(0);
  circle->SetEnabled(false);
  for (float x : {0.5f, 1.0f, -2.0f}) {
    cloud.SetPosition({x, 8});
    Steps(2);
    EXPECT_EQ(body->position(), (Vector2{x, 7}));
  }
  Wall("floor", {0, -0.5f}, {20, 1});
  circle->SetEnabled(true);
  body->SetGravityScale(1);
  piece.SetParent(nullptr, WorldPositionStays::Yes);
  Seconds(3);
  EXPECT_NEAR(piece.Position().x, -2, 1e-3f);
  EXPECT_NEAR(piece.Position().y, 0.5f, 0.02f);
}

TEST_F(RigidbodyTest, StaticAndKinematicBodiesFollowTheirNodes) {
  SceneNode& shelf = Wall("shelf", {0, 0}, {1, 0.2f});
  shelf.SetPosition({3, 0});
  Steps(1);
  auto hit = Physics2D::Raycast({3, 5}, {0, -1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->Node(), &shelf) << "the collider's static body was moved with its node";

  SceneNode& paddle = scene.CreateNode("paddle");
  auto& body = paddle.AddComponent<Rigidbody2D>();
  body.SetBodyType(RigidbodyType2D::Kinematic);
  paddle.AddComponent<BoxCollider2D>();
  body.MovePosition({0.5f, 1});
  Steps(1);
  EXPECT_NEAR(paddle.Position().x, 0.5f, 1e-4f);
  EXPECT_NEAR(paddle.Position().y, 1, 1e-4f);
  EXPECT_EQ(body.velocity(), (Vector2{0, 0})) << "the sweep's velocity is taken back after its step";
  EXPECT_EQ(body.bodyType(), RigidbodyType2D::Kinematic);
}

// A collider without a body of its own, hung beneath a moving body (a handle on a falling crate),
// stands on a static body that follows its node before every step, the second step of a frame
// too: the step moves the crate's node, and with it the handle's.
class HangingColliderTest : public PhysicsScene, public testing::WithParamInterface<int> {};

TEST_P(HangingColliderTest, FollowsTheBodyAboveItEveryStep) {
  SceneNode& crate = Ball("crate", {0, 5});
  auto* body = crate.GetComponent<Rigidbody2D>();
  body->SetGravityScale(0);
  body->SetVelocity({0, -10});
  SceneNode* holder = &crate;
  for (int level = 1; level < GetParam(); ++level) holder = &scene.CreateNode("holder", holder);
  SceneNode& handle = scene.CreateNode("handle", holder);
  handle.SetPosition({3, 5});
  auto& box = handle.AddComponent<BoxCollider2D>();
  box.SetSize({0.02f, 0.02f});
  for (int i = 0; i < 4; ++i) {
    Vector2 before = handle.Position().xy();
    Steps(1);
    EXPECT_NE(handle.Position().xy(), before) << "the crate's step moved the handle's node";
    EXPECT_EQ(Physics2D::OverlapCircle(before, 0.001f), &box)
        << "step " << step << ": the handle's body stands where its node stood";
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, HangingColliderTest, testing::Values(1, 3));

TEST_F(RigidbodyTest, AColliderHungBeneathAMovingBodyLaterFollowsItFromThen) {
  SceneNode& crate = Ball("crate", {0, 5});
  auto* body = crate.GetComponent<Rigidbody2D>();
  body->SetGravityScale(0);
  body->SetVelocity({0, -10});
  SceneNode& handle = Wall("handle", {3, 5}, {0.02f, 0.02f});
  Steps(3);
  EXPECT_EQ(handle.Position().xy(), (Vector2{3, 5})) << "standing apart, the handle stays";
  handle.SetParent(&crate, WorldPositionStays::Yes);
  for (int i = 0; i < 4; ++i) {
    Vector2 before = handle.Position().xy();
    Steps(1);
    EXPECT_EQ(Physics2D::OverlapCircle(before, 0.001f), handle.GetComponent<BoxCollider2D>()) << "step " << step;
  }
}

// A body that falls asleep still moved in the step it fell asleep in: its node must stand where it
// came to rest, not where the step before left it. A ball coasting to a stop in the air moves a
// little in every step up to its last.
TEST_F(RigidbodyTest, NodeStandsWhereItsBodyFellAsleep) {
  SceneNode& ball = Ball("ball", {0, 2});
  auto* body = ball.GetComponent<Rigidbody2D>();
  body->SetGravityScale(0);
  body->SetDrag(5);
  body->SetVelocity({1, 0});
  for (int i = 0; i < 1200 && body->IsAwake(); ++i) Steps(1);
  ASSERT_TRUE(body->IsSleeping());
  EXPECT_EQ(ball.Position().x, body->position().x);
}

// A ball asleep on the floor, under a holder node, for as long as nothing touches it: the world
// stops reading nodes then, so each way of changing a resting body's node from outside must still
// reach the body at the next step.
struct RestingChange {
  const char* name;
  std::function<void(SceneNode& holder, SceneNode& ball)> change;
  std::function<void(const SceneNode& ball)> expect;
  friend void PrintTo(const RestingChange& c, std::ostream* out) { *out << c.name; }
};

class RestingBodyTest : public PhysicsScene, public testing::WithParamInterface<RestingChange> {};

TEST_P(RestingBodyTest, FollowsAChangeOfItsNode) {
  Wall("floor", {0, -0.5f}, {20, 1});
  SceneNode& holder = scene.CreateNode("holder");
  SceneNode& ball = Ball("ball", {0, 0.5f}, 0.5f, &holder);
  auto* body = ball.GetComponent<Rigidbody2D>();
  Seconds(2);
  ASSERT_TRUE(body->IsSleeping());
  Steps(3);
  GetParam().change(holder, ball);
  Seconds(1);
  GetParam().expect(ball);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RestingBodyTest,
    testing::Values(
        RestingChange{"moved",
                      [](SceneNode&, SceneNode& ball) { ball.SetPosition({4, 0.5f}); },
                      [](const SceneNode& ball) {
                        EXPECT_NEAR(ball.GetComponent<Rigidbody2D>()->position().x, 4, 1e-4f);
                      }},
        RestingChange{"parentMoved",
                      [](SceneNode& holder, SceneNode&) { holder.SetPosition({-3, 2}); },
                      [](const SceneNode& ball) {
                        Vector2 p = ball.GetComponent<Rigidbody2D>()->position();
                        EXPECT_NEAR(p.x, -3, 1e-4f);
                        EXPECT_NEAR(p.y, 0.5f, 0.02f) << "fell back onto the floor";
                      }},
        RestingChange{"rescaled",
                      [](SceneNode&, SceneNode& ball) { ball.SetLocalScale({2, 2, 1}); },
                      [](const SceneNode& ball) {
                        EXPECT_NEAR(ball.GetComponent<Rigidbody2D>()->position().y, 1, 0.02f)
                            << "the doubled ball stands on the floor";
                      }},
        RestingChange{"layerIgnoresTheFloor",
                      [](SceneNode&, SceneNode& ball) {
                        Physics2D::IgnoreLayerCollision(0, 9);
                        ball.SetLayer(9);
                      },
                      [](const SceneNode& ball) {
                        EXPECT_LT(ball.GetComponent<Rigidbody2D>()->position().y, -1) << "fell through";
                      }},
        RestingChange{"movePosition",
                      [](SceneNode&, SceneNode& ball) { ball.GetComponent<Rigidbody2D>()->MovePosition({2, 0.5f}); },
                      [](const SceneNode& ball) {
                        EXPECT_NEAR(ball.Position().x, 2, 1e-4f);
                      }}),
    [](const testing::TestParamInfo<RestingChange>& info) { return std::string(info.param.name); });

// --- determinism

std::vector<Vector2> RunPile() {
  Scene scene;
  auto wall = [&](Vector2 c, Vector2 s) {
    SceneNode& n = scene.CreateNode("wall");
    n.SetPosition(c);
    n.AddComponent<BoxCollider2D>().SetSize(s);
  };
  wall({0, -0.5f}, {6, 1});
  wall({-3.5f, 5}, {1, 12});
  wall({3.5f, 5}, {1, 12});
  std::vector<Rigidbody2D*> bodies;
  for (int i = 0; i < 40; ++i) {
    SceneNode& n = scene.CreateNode("piece");
    n.SetPosition({-2.5f + static_cast<float>(i % 9) * 0.6f, 1 + static_cast<float>(i) * 0.35f});
    auto& body = n.AddComponent<Rigidbody2D>();
    body.SetMass(static_cast<float>(1 + i % 4));
    n.AddComponent<CircleCollider2D>().SetRadius(0.15f + 0.05f * static_cast<float>(i % 5));
    bodies.push_back(&body);
  }
  for (int frame = 0; frame < 240; ++frame) Physics2D::Step(1.0f / 60);
  std::vector<Vector2> out;
  for (auto* b : bodies) out.push_back(b->position());
  return out;
}

TEST(PhysicsDeterminism, SameSceneTwiceGivesBitIdenticalPositions) {
  Physics2D::Reset();
  std::vector<Vector2> first = RunPile();
  Physics2D::Reset();
  std::vector<Vector2> second = RunPile();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].x, second[i].x) << "piece " << i;
    EXPECT_EQ(first[i].y, second[i].y) << "piece " << i;
  }
  EXPECT_GT(first.back().y, 0) << "the pile stands in the box";
  EXPECT_LT(first.back().y, 6);
}

// Box2D's step times its phases with the wall clock for a profile nobody reads; the game's own
// timer stands in for the library's, in the library's calls too, so a step reads no clock. A pile
// of awake circles takes tens of microseconds a step, which the library's timer would show.
TEST(PhysicsDeterminism, AStepReadsNoClock) {
  b2World world({0, -10});
  b2BodyDef floorDef;
  b2PolygonShape floorShape;
  floorShape.SetAsBox(5, 0.5f);
  world.CreateBody(&floorDef)->CreateFixture(&floorShape, 0);
  b2CircleShape circle;
  circle.m_radius = 0.2f;
  for (int i = 0; i < 60; ++i) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(-2 + static_cast<float>(i % 10) * 0.41f, 1 + static_cast<float>(i / 10) * 0.41f);
    world.CreateBody(&def)->CreateFixture(&circle, 1);
  }
  float timed = 0;
  for (int step = 0; step < 60; ++step) {
    world.Step(Physics2D::kFixedStep, 8, 3);
    const b2Profile& profile = world.GetProfile();
    timed += profile.step + profile.collide + profile.solve + profile.solveTOI + profile.broadphase;
  }
  EXPECT_EQ(timed, 0);
  EXPECT_GT(world.GetContactCount(), 0) << "the circles touch, so the steps had work to time";
}

}  // namespace
}  // namespace engine::physics_testing
