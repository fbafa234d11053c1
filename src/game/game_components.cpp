#include "game/game_components.h"

#include "engine/gfx/particle_burst.h"
#include "game/bubble_animation.h"
#include "game/cloud_controller.h"
#include "game/gold_shower.h"
#include "game/main_game_bg.h"
#include "game/main_game_next_circle.h"
#include "game/main_game_particle_loader.h"
#include "game/skin_watermelon.h"
#include "game/tra_pause.h"

namespace plumora {

void RegisterMergePlayComponents() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::ParticleBurst::Register();
  BubbleAnimation::Register();
  CloudController::Register();
  GoldShower::Register();
  MainGameBG::Register();
  MainGame_NextCircle::Register();
  MainGameParticleLoader::Register();
  Skin_Watermelon::Register();
  Tra_pause::Register();
}

}  // namespace plumora
