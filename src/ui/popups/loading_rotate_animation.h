#pragma once
// The rocking icon of the loading cover: it tilts from side to side, rotateScale degrees each way,
// on real time so it keeps moving while a paused game builds its play field.
#include "engine/scene/component.h"

namespace plumora {

class Loading_RotateAnimation : public engine::Component {
 public:
  float rotateScale = 20;  // degrees to each side
  float speed = 2;         // radians of the swing per second

  static void Register();

 private:
  void OnEnable() override;
  void Update() override;
};

}  // namespace plumora
