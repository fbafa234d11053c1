#include "rewards/rewards_components.h"

#include "rewards/reward_item_loaders.h"

namespace plumora {

void RegisterRewardsComponents() {
  // Registering twice would replace types that parsed templates already point at.
  static const bool registered = [] {
    GetRewardsLoader::Register();
    Mul_ItemLoader::Register();
    return true;
  }();
  (void)registered;
}

}  // namespace plumora
