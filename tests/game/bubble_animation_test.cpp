/*
 * Runs two bobbing nodes with equal settings side by side, checking one node's path and the gap
 * between both.
 */
#include "game/bubble_animation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/utils.h"
#include "support/harness.h"

namespace plumora::testing {
namespace {

TEST(BubbleAnimationTest, BobsAroundItsRestingPlaceAndTwoEqualImagesDriftApart) {
  GameHarness harness({.bootGame = false});
  // A fixed seed repeats the same random spread on each run.
  Utils::SetRandomSeed(5);
  auto make = [&](const char* name) -> engine::SceneNode& {
    engine::SceneNode& node = harness.Scene().CreateNode(name);
    // Set before the component is added; the last check expects this position in oriPosition.
    node.SetLocalPosition({10, 20, 0});
    auto& bob = node.AddComponent<BubbleAnimation>();
    bob.speed = 2;
    bob.scale = 8;
    bob.random = 1;
    return node;
  };
  engine::SceneNode& a = make("a");
  engine::SceneNode& b = make("b");
  float maxApart = 0;
  for (int i = 0; i < 240; ++i) {
    harness.RunFrames(1);
    EXPECT_FLOAT_EQ(a.LocalPosition().x, 10);
    EXPECT_LE(std::fabs(a.LocalPosition().y - 20), 8.1f + 1e-3f);
    // Keeps the widest gap of all frames, since the two may cross in any single one.
    maxApart = std::max(maxApart, std::fabs(a.LocalPosition().y - b.LocalPosition().y));
  }
  EXPECT_GT(maxApart, 0.05f) << "the random spread sets them apart";
  EXPECT_EQ(a.GetComponent<BubbleAnimation>()->oriPosition, (engine::Vector3{10, 20, 0}));
}

}  // namespace
}  // namespace plumora::testing
