/*
 * Checks the tween shortcuts for scene nodes by stepping a TweenManager by hand and reading the
 * node's transform. The shortcuts take no manager, so the fixture's scope makes its own one
 * current.
 */
#include "engine/tween/node_tweens.h"

#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace {

class NodeTweensTest : public testing::Test {
 protected:
  void Advance(float seconds) {
    // Steps of 0.125 are exact in binary, which lets the tests compare floats with EXPECT_EQ.
    for (float t = 0; t < seconds - 1e-6f; t += 0.125f) tweens.Update(0.125f, 0.125f);
  }

  TweenManager tweens;
  TweenManager::Scope scope{tweens};
  Scene scene;
  SceneNode& node = scene.CreateNode("piece");
};

TEST_F(NodeTweensTest, DriveTheTransformHalfWayWithLinearEase) {
  SceneNode& parent = scene.CreateNode("box");
  parent.SetLocalPosition({10, 0});
  node.SetParent(&parent);
  node.SetLocalPosition({1, 2, 3});
  DOLocalMoveX(node, 3, 1).SetEase(EaseType::Linear);
  DOLocalMoveY(node, 6, 1).SetEase(EaseType::Linear);
  DOScale(node, 3, 1).SetEase(EaseType::Linear);
  DOLocalRotate(node, 720, 1).SetEase(EaseType::Linear);
  Advance(0.5f);
  EXPECT_EQ(node.LocalPosition(), (Vector3{2, 4, 3})) << "each axis tween leaves the others alone";
  EXPECT_EQ(node.LocalScale(), (Vector3{2, 2, 2}));
  // The angle is not wrapped: half of 720 is a full turn, not 0.
  EXPECT_EQ(node.LocalRotation(), 360);

  // Moves in world space, so the parent's 10 is taken off again in the local position. The local X
  // and Y tweens also finish in this half second, so the expected result needs DOMove to write
  // last.
  DOMove(node, {20, 8}, 0.5f).SetEase(EaseType::Linear);
  Advance(0.5f);
  EXPECT_EQ(node.Position(), (Vector3{20, 8}));
  EXPECT_EQ(node.LocalPosition(), (Vector3{10, 8}));
}

TEST_F(NodeTweensTest, AnchoredPositionOfARectNode) {
  node.EnableRect();
  node.SetAnchoredPosition({0, 100});
  DOAnchorPos(node, {50, 0}, 1).SetEase(EaseType::Linear);
  Advance(0.5f);
  EXPECT_EQ(node.AnchoredPosition(), (Vector2{25, 50}));
}

TEST_F(NodeTweensTest, DestroyedNodeStopsSilentlyAndIsItsTarget) {
  bool called = false;
  // Both callbacks set the same flag, so neither completion nor kill may be reported once the node
  // is destroyed.
  DOScale(node, Vector3{2, 2, 1}, 1).OnComplete([&] { called = true; }).OnKill([&] { called = true; });
  EXPECT_TRUE(tweens.IsTweening(&node));
  Advance(0.5f);
  Destroy(node);
  Advance(1);
  EXPECT_FALSE(called);
  EXPECT_EQ(tweens.Count(), 0u);
  scene.FreeDestroyed();
}

}  // namespace
}  // namespace engine
