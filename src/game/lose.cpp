/*
 * Once islose is set, replaces each Watermelon that enters the trigger with a particle burst;
 * other colliders pass untouched.
 */
#include "game/lose.h"

#include "engine/scene/component_registry.h"
#include "engine/scene/scene.h"
#include "game/panel_main_game.h"
#include "game/watermelon.h"
#include "save/global_data_manager.h"

namespace plumora {

void Lose::OnTriggerEnter2D(engine::Collider2D& other) {
  GlobalDataManager& data = GlobalDataManager::Instance();
  if (!data.islose) return;
  auto* piece = other.Node().GetComponent<Watermelon>();
  if (!piece) return;
  // Place and level are read before the piece is destroyed. Without a play window the piece still
  // goes, just without a burst.
  engine::Vector3 at = piece->Node().LocalPosition();
  if (Panel_MainGame* game = data.mainGame.Get()) game->AddParticleByPosAndLevel({at.x, at.y}, piece->cur_level());
  engine::Destroy(piece->Node());
}

void Lose::Register() { engine::ComponentRegistry::Global().Register<Lose>("Lose", [](auto&) {}); }

}  // namespace plumora
