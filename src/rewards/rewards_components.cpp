#include "rewards/rewards_components.h"

#include "rewards/daily_checkin_loader.h"
#include "rewards/gold_shop_loader_ad.h"
#include "rewards/reward_item_loaders.h"

namespace plumora {

void RegisterRewardsComponents() {
  // Registering twice would replace types that parsed templates already point at.
  static const bool registered = [] {
    GetRewardsLoader::Register();
    Mul_ItemLoader::Register();
    GoldShopLoader_AD::Register();
    DailyCheckinLoader::Register();
    DailyCheckinLoader_MulSprite::Register();
    return true;
  }();
  (void)registered;
}

}  // namespace plumora
