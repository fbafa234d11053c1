/*
 * Swings a node's local rotation along a sine of real time, with amplitude and speed bindable from
 * a template.
 */
#include "ui/popups/loading_rotate_animation.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/scene/component_registry.h"

namespace plumora {

void Loading_RotateAnimation::Register() {
  engine::ComponentRegistry::Global().Register<Loading_RotateAnimation>(
      "Loading_RotateAnimation", [](engine::ComponentBinder<Loading_RotateAnimation>& b) {
        b.Field("rotateScale", &Loading_RotateAnimation::rotateScale).Field("speed", &Loading_RotateAnimation::speed);
      });
}

void Loading_RotateAnimation::OnEnable() { Node().SetLocalRotation(0); }

void Loading_RotateAnimation::Update() {
  // With the defaults the angle stays between -20 and 20 degrees, and a full swing takes about
  // 3.14 seconds (2 pi / 2).
  Node().SetLocalRotation(rotateScale * std::sin(engine::Time::realtimeSinceStartup() * speed));
}

}  // namespace plumora
