#pragma once
// Engine-internal: one Box2D body and the node it stands for. Both sides can move: scripts and
// tweens move the node, the simulation moves the body. Each side's pose is remembered as it was
// after the last exchange, so a real move of either is told apart from the echo of the other's
// (writing a node and reading it back is not bit-exact through a parent's transform).
#include "engine/core/math.h"

class b2Body;

namespace engine {

class SceneNode;

struct BodyLink {
  b2Body* body = nullptr;
  SceneNode* node = nullptr;
  Affine2 nodeMatrix;  // the node's world matrix: comparing it costs no trigonometry
  Vector2 bodyPosition;
  float bodyAngle = 0;  // radians
};

}  // namespace engine
