/*
 * Sells one skin for gold: free, balance and ownership are tested in that order, and only then is
 * gold deducted, the skin granted and the choice stored. A balance of 300 covers a price of 300
 * and leaves 0.
 */
#include "skins/skin_purchase.h"

#include "engine/app/log.h"
#include "rewards/item_manager.h"
#include "save/player_save_player_data_manager.h"

namespace plumora {

SkinPurchaseResult BuySkinWithGold(const SkinData& skin) {
  if (skin.IsFree) {
    engine::Log::Warning("免费的无需购买");
    return SkinPurchaseResult::Free;
  }
  PlayerSave_PlayerDataManager& player = PlayerSave_PlayerDataManager::Instance();
  const int price = skin.Unlock.NeedGold;
  if (player.gold() < price) return SkinPurchaseResult::NotEnoughGold;
  if (player.HaveSkin(skin)) return SkinPurchaseResult::AlreadyOwned;
  player.gold(player.gold() - price);
  ItemManager::Instance().GetSkin(skin.SkinID, false, false);
  player.SetChoose(skin);
  return SkinPurchaseResult::Bought;
}

}  // namespace plumora
