/*
 * Checks random draws, a conversion from world to local space and a sum from 1 to n. The random
 * generator is static state shared by all draws, so UtilsTest seeds it before each test to make
 * the results repeatable. The geometry and series tests draw nothing and use no fixture.
 */
#include "core/utils.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/scene/scene.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using plumora::Utils;

class UtilsTest : public ::testing::Test {
 protected:
  void SetUp() override { Utils::SetRandomSeed(20240601); }
};

TEST_F(UtilsTest, IntegerDrawsExcludeTheUpperBound) {
  std::set<int> seen;
  // Enough draws for each of the five values to turn up; the fixed seed keeps the outcome the same
  // on every run.
  for (int i = 0; i < 2000; ++i) {
    EXPECT_EQ(Utils::GetRandom(0, 1), 0);
    seen.insert(Utils::GetRandom(5));
    int ranged = Utils::GetRandom(-3, 2);
    EXPECT_GE(ranged, -3);
    EXPECT_LT(ranged, 2);
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
  // An empty range gives back its lower bound.
  EXPECT_EQ(Utils::GetRandom(4, 4), 4);
  EXPECT_EQ(Utils::GetRandom(0), 0);
}

TEST_F(UtilsTest, FloatDrawsStayWithinBothBounds) {
  EXPECT_EQ(Utils::GetRandom(2.0f, 2.0f), 2.0f);
  EXPECT_EQ(Utils::GetRandom(0.0f), 0.0f);
  // Both start on the wrong side of the range, so the first draw replaces them.
  float low = 1, high = 0;
  for (int i = 0; i < 2000; ++i) {
    float v = Utils::GetRandom(0.25f, 0.75f);
    ASSERT_GE(v, 0.25f);
    ASSERT_LE(v, 0.75f);
    low = std::min(low, v);
    high = std::max(high, v);
    float w = Utils::GetRandom(3.0f);
    ASSERT_GE(w, 0.0f);
    ASSERT_LE(w, 3.0f);
  }
  EXPECT_LT(low, 0.3f);
  EXPECT_GT(high, 0.7f);
}

TEST_F(UtilsTest, ASeedRepeatsTheSequenceAndPointsDrawXFirst) {
  Vector2 p = Utils::GetRandom(Vector2{0, 10}, Vector2{1, 20});
  int n = Utils::GetRandom(1000);
  // Replays the sequence with two separate float draws. The integer after them matches only if the
  // point used up the same share of the sequence.
  Utils::SetRandomSeed(20240601);
  float x = Utils::GetRandom(0.0f, 1.0f);
  float y = Utils::GetRandom(10.0f, 20.0f);
  EXPECT_EQ(p, (Vector2{x, y}));
  EXPECT_EQ(Utils::GetRandom(1000), n);
}

TEST(UtilsGeometryTest, WorldPointInTheTargetsLocalSpace) {
  engine::Scene scene;
  engine::SceneNode& canvas = scene.CreateNode("Canvas");
  canvas.SetLocalScale({0.5f, 0.5f, 1});
  engine::SceneNode& cloud = canvas.CreateChild("tra_cloud");
  cloud.SetLocalPosition({100, 200, 3});
  cloud.SetLocalRotation(90);
  engine::SceneNode& probe = cloud.CreateChild("probe");
  probe.SetLocalPosition({12, -7, 1});
  // The probe is a child of the cloud, so the result must be its own local position, with the
  // rotation, the offset and the canvas scale of 0.5 all undone.
  Vector3 local = Utils::ConvertWorldToLocal(probe.Position(), cloud);
  EXPECT_NEAR(local.x, 12, 1e-3);
  EXPECT_NEAR(local.y, -7, 1e-3);
  EXPECT_NEAR(local.z, 1, 1e-6);
}

TEST(UtilsSeriesTest, SumIsOneToN) {
  // 11 * 12 / 2 = 66; zero and negative counts give 0.
  EXPECT_EQ(Utils::SumArithmeticSeries(11), 66);
  EXPECT_EQ(Utils::SumArithmeticSeries(1), 1);
  EXPECT_EQ(Utils::SumArithmeticSeries(0), 0);
  EXPECT_EQ(Utils::SumArithmeticSeries(-3), 0);
}

}  // namespace
