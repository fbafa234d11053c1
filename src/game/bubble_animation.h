#pragma once
// The gentle up-and-down bob of a decorative image around the box. Each image gets its own small
// spread of speed and amplitude once, so a row of them never moves in step.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace plumora {

class BubbleAnimation : public engine::Component {
 public:
  float speed = 1;      // radians per second
  float scale = 0.05f;  // local units
  float offset = 0;     // radians
  float random = 0.1f;
  engine::Vector3 oriPosition;

  static void Register();

 private:
  void Start() override;
  void Update() override;
};

}  // namespace plumora
