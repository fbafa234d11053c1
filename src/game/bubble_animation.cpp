/*
 * Moves a node up and down on a sine of real time around the local position it had at Start.
 */
#include "game/bubble_animation.h"

#include <cmath>

#include "core/utils.h"
#include "engine/core/time.h"
#include "engine/scene/component_registry.h"

namespace plumora {

void BubbleAnimation::Start() {
  oriPosition = Node().LocalPosition();
  speed += Utils::GetRandom(-random, random);
  // With the defaults, scale ends up within 0.01 of 0.05.
  scale += Utils::GetRandom(-random / 10, random / 10);
}

void BubbleAnimation::Update() {
  float t = engine::Time::realtimeSinceStartup();
  engine::Vector3 p = oriPosition;
  // Computed from the stored position each frame, so the offsets never add up to a drift.
  p.y += scale * std::sin(t * speed + offset);
  Node().SetLocalPosition(p);
}

void BubbleAnimation::Register() {
  engine::ComponentRegistry::Global().Register<BubbleAnimation>("BubbleAnimation", [](auto& b) {
    b.Field("speed", &BubbleAnimation::speed)
        .Field("scale", &BubbleAnimation::scale)
        .Field("offset", &BubbleAnimation::offset)
        .Field("random", &BubbleAnimation::random);
  });
}

}  // namespace plumora
