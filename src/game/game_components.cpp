/*
 * Calls the static Register of each component type used in merge play, so that the global registry
 * knows them.
 */
#include "game/game_components.h"

#include "engine/gfx/particle_burst.h"
#include "game/bubble_animation.h"
#include "game/cloud.h"
#include "game/cloud_controller.h"
#include "game/gold_shower.h"
#include "game/lose.h"
#include "game/main_game_bg.h"
#include "game/main_game_next_circle.h"
#include "game/main_game_particle_loader.h"
#include "game/skin_watermelon.h"
#include "game/tra_pause.h"
#include "game/watermelon.h"
#include "game/watermelon_creater.h"

namespace plumora {

void RegisterMergePlayComponents() {
  // The flag lasts as long as the program, so later calls return at once and no type is registered
  // twice. A new component type needs its own call in the list below, unless it is registered
  // elsewhere.
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::ParticleBurst::Register();
  BubbleAnimation::Register();
  Cloud::Register();
  CloudController::Register();
  GoldShower::Register();
  Lose::Register();
  MainGameBG::Register();
  MainGame_NextCircle::Register();
  MainGameParticleLoader::Register();
  Skin_Watermelon::Register();
  Tra_pause::Register();
  Watermelon::Register();
  WatermelonCreater::Register();
}

}  // namespace plumora
