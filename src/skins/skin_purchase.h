#pragma once
// Buying a skin with gold, once the player has confirmed the price. The price is read from the
// skin record at this moment and compared with the balance before anything is taken, so gold
// never goes below zero. The shop button around it asks for the confirmation, opens the gold
// shop on NotEnoughGold and shows the notice on Bought.
#include "config/tavol_records.h"

namespace plumora {

enum class SkinPurchaseResult {
  Free,           // free skins are chosen, not bought; nothing happened
  NotEnoughGold,  // nothing charged
  AlreadyOwned,   // granted meanwhile; nothing charged
  Bought,         // charged, owned and chosen
};

SkinPurchaseResult BuySkinWithGold(const SkinData& skin);

}  // namespace plumora
