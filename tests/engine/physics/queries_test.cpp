/*
 * Checks that physics queries pick the right collider, first with rays against a fixed row of
 * walls and then with a ray and small circles against a body scaled down by its canvas. The ray
 * cases are rows of a table: each gets a newly built row of walls, casts one ray and compares the
 * hit's name, distance, point and normal. No physics step runs here, so the queries have to see
 * colliders as soon as their nodes are set up.
 */
#include <gtest/gtest.h>

#include "physics_scene.h"

namespace engine::physics_testing {
namespace {

// Unit boxes along the x axis: "near" (layer 0, face at 1.5), "mid" (layer 8, face at 3.5), "far"
// on the "Ignore Raycast" layer (face at 5.5) and a trigger "zone" (layer 9, face at 7.5).
struct RayCase {
  const char* name;
  Vector2 origin, direction;
  float distance;
  int mask;
  const char* hit;  // empty: no hit
  float hitDistance;
  Vector2 normal;
  // Test output then shows the case's name instead of the struct's raw bytes.
  friend void PrintTo(const RayCase& c, std::ostream* out) { *out << c.name; }
};

class RaycastTest : public PhysicsScene, public testing::WithParamInterface<RayCase> {
 protected:
  void SetUp() override {
    Wall("near", {2, 0}, {1, 1});
    Wall("mid", {4, 0}, {1, 1}).SetLayer(8);
    Wall("far", {6, 0}, {1, 1}).SetLayer(LayerMask::kIgnoreRaycastLayer);
    SceneNode& zone = Wall("zone", {8, 0}, {1, 1});
    zone.SetLayer(9);
    // Queries report triggers too: the ray from x = 5 with the default mask expects this one at
    // 7.5 - 5 = 2.5.
    zone.GetComponent<BoxCollider2D>()->SetIsTrigger(true);
  }
};

constexpr float kNoLimit = std::numeric_limits<float>::infinity();

TEST_P(RaycastTest, HitsTheNearestColliderOnTheMask) {
  const RayCase& c = GetParam();
  auto hit = Physics2D::Raycast(c.origin, c.direction, c.distance, c.mask);
  // Compared as a string, since comparing the char pointers would compare addresses. Returning
  // here also keeps the zero direction of "NoDirection" away from the division below.
  if (std::string(c.hit).empty()) {
    EXPECT_FALSE(hit) << "hit " << hit->collider->Node().Name();
    return;
  }
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->Node().Name(), c.hit);
  EXPECT_NEAR(hit->distance, c.hitDistance, 1e-4f);
  // Distances are in world units, not in lengths of the direction: {10, 0} becomes {1, 0}, so a
  // hit at 1.5 lies at x = 1.5, not 15.
  Vector2 unit = c.direction / c.direction.Length();
  EXPECT_NEAR(hit->point.x, c.origin.x + unit.x * c.hitDistance, 1e-4f);
  EXPECT_NEAR(hit->point.y, c.origin.y + unit.y * c.hitDistance, 1e-4f);
  EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-5f);
  EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-5f);
  EXPECT_EQ(hit->rigidbody(), nullptr);
}

// The names become test name suffixes, so they must be unique and hold just letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Rays, RaycastTest,
    testing::Values(
        RayCase{"DefaultMaskTakesTheNearest", {0, 0}, {1, 0}, kNoLimit, LayerMask::kDefaultRaycastLayers, "near", 1.5f, {-1, 0}},
        RayCase{"MaskSkipsOtherLayers", {0, 0}, {1, 0}, kNoLimit, 1 << 8, "mid", 3.5f, {-1, 0}},
        RayCase{"EverythingHitsIgnoreRaycastToo", {5, 0}, {1, 0}, kNoLimit, LayerMask::kEverything, "far", 0.5f, {-1, 0}},
        RayCase{"DefaultMaskPassesIgnoreRaycastAndHitsTriggers", {5, 0}, {1, 0}, kNoLimit,
                LayerMask::kDefaultRaycastLayers, "zone", 2.5f, {-1, 0}},
        RayCase{"UnnormalisedDirection", {0, 0}, {10, 0}, 20, LayerMask::kEverything, "near", 1.5f, {-1, 0}},
        RayCase{"FromBelow", {2, -3}, {0, 1}, kNoLimit, LayerMask::kEverything, "near", 2.5f, {0, -1}},
        RayCase{"TooShort", {0, 0}, {1, 0}, 1.4f, LayerMask::kEverything, "", 0, {}},
        RayCase{"EmptyMask", {0, 0}, {1, 0}, kNoLimit, 0, "", 0, {}},
        RayCase{"NoDirection", {0, 0}, {0, 0}, kNoLimit, LayerMask::kEverything, "", 0, {}},
        RayCase{"Misses", {0, 2}, {1, 0}, kNoLimit, LayerMask::kEverything, "", 0, {}}),
    [](const testing::TestParamInfo<RayCase>& info) { return std::string(info.param.name); });

class CanvasQueriesTest : public PhysicsScene {};

TEST_F(CanvasQueriesTest, RaycastAndOverlapSeeTheScaledPieceUnderACanvas) {
  // Under a canvas, 1920 canvas units are 10 world units: a piece of radius 45 is 0.234 m wide.
  SceneNode& canvas = scene.CreateNode("canvas");
  canvas.SetLocalScale({10.0f / 1920, 10.0f / 1920, 1});
  SceneNode& container = scene.CreateNode("container", &canvas);
  container.EnableRect();
  SceneNode& piece = scene.CreateNode("piece", &container);
  piece.EnableRect();
  // In the world this is x = 192 * 10 / 1920 = 1, the place all queries below aim at.
  piece.SetLocalPosition({192, 0, 0});
  auto& body = piece.AddComponent<Rigidbody2D>();
  body.SetGravityScale(0);
  piece.AddComponent<CircleCollider2D>().SetRadius(45);
  float radius = 45 * 10.0f / 1920;

  auto hit = Physics2D::Raycast({1, 5}, {0, -1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->rigidbody(), &body);
  EXPECT_NEAR(hit->distance, 5 - radius, 1e-4f);
  EXPECT_NEAR(hit->normal.y, 1, 1e-4f);

  // The centre is 0.05 outside the piece's edge, so a radius of 0.06 reaches 0.01 into it and 0.04
  // stops 0.01 short.
  EXPECT_EQ(Physics2D::OverlapCircle({1 + radius + 0.05f, 0}, 0.06f), piece.GetComponent<CircleCollider2D>());
  EXPECT_EQ(Physics2D::OverlapCircle({1 + radius + 0.05f, 0}, 0.04f), nullptr);
  // This circle lies inside the piece, so nothing but the mask can rule it out.
  EXPECT_EQ(Physics2D::OverlapCircle({1, 0}, 0.01f, ~1), nullptr) << "layer 0 is not in the mask";
}

}  // namespace
}  // namespace engine::physics_testing
