#pragma once
// A trigger area of the play field that, once the game is lost, bursts every piece entering it,
// so nothing is left bouncing about while the box is cleared.
#include "engine/physics/collider2d.h"
#include "engine/scene/component.h"

namespace plumora {

class Lose : public engine::Component {
 public:
  static void Register();

 private:
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace plumora
