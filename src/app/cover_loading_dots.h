#pragma once
// The start-up cover's loading indicator: its child dots hop one after another, so the player sees
// the game is alive while the managers come up. Real time drives it: the cover is on screen before
// anything may have set the time scale.
#include <vector>

#include "engine/scene/component.h"

namespace plumora {

class CoverLoadingDots : public engine::Component {
 public:
  float height = 26;   // canvas units of a hop
  float period = 1.2f;  // seconds for the wave to pass all dots

  static void Register();

 private:
  void Start() override;
  void Update() override;

  std::vector<float> restY_;
};

}  // namespace plumora
