/*
 * Keeps a text label equal to the player's gold and connects the shop button, all set up in Awake.
 */
#include "game/gold_shower.h"

#include "engine/gui/button.h"
#include "engine/scene/component_registry.h"
#include "rewards/panel_gold_shop.h"
#include "save/player_save_player_data_manager.h"

namespace plumora {

void GoldShower::Awake() {
  // A label assigned by the template wins; the search by name only fills an empty field. If
  // neither gives a label, ShowGold does nothing.
  if (!txt_GoldNum)
    if (engine::SceneNode* label = Node().FindDescendant("txt_GoldNum")) txt_GoldNum = label->GetComponent<engine::Text>();
  // Bound to this label: the subscription ends when it is destroyed.
  PlayerSave_PlayerDataManager::Instance().onGoldValueChange.Subscribe(this, [this] { ShowGold(); });
  // Shows the amount already held, without waiting for the first change.
  ShowGold();
  if (engine::SceneNode* shop = Node().FindDescendant("btn_GoldShop"))
    if (auto* button = shop->GetComponent<engine::Button>())
      button->onClick.AddListener(this, [] { Panel_GoldShop::OpenFromCartButton(); });
}

void GoldShower::ShowGold() {
  if (txt_GoldNum) txt_GoldNum->SetText(std::to_string(PlayerSave_PlayerDataManager::Instance().gold()));
}

void GoldShower::Register() {
  engine::ComponentRegistry::Global().Register<GoldShower>(
      "GoldShower", [](auto& b) { b.Field("txt_GoldNum", &GoldShower::txt_GoldNum); });
}

}  // namespace plumora
