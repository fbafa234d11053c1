#include "game/game_components.h"

#include "engine/gfx/particle_burst.h"
#include "game/cloud_controller.h"

namespace plumora {

void RegisterMergePlayComponents() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::ParticleBurst::Register();
  CloudController::Register();
}

}  // namespace plumora
