#pragma once
// The one way gold and skins reach the player. A grant adds its gold, gives each skin the player
// lacks and turns each skin the player already owns into its price in gold; doubled, it gives
// twice the gold and each skin once plus its price. It can show what was given in the rewards
// window. Spending is not done here: the spender checks the balance and lowers it itself.
//
//   ItemManager::Instance().GetItem(day.RewardGold, day.RewardSkins, true, watchedVideo);
#include <string_view>
#include <vector>

#include "core/scene_singleton.h"
#include "rewards/rewards_data.h"

namespace plumora {

class Tavol_WatermelonSkinConfig;

class ItemManager : public SceneSingleton<ItemManager> {
 public:
  static std::string_view TypeName() { return "ItemManager"; }

  RewardsData GetSkin(int skin, bool isShowGetPanel, bool isDouble) { return Get(0, {skin}, isShowGetPanel, isDouble); }
  RewardsData GetSkin(const std::vector<int>& skins, bool isShowGetPanel, bool isDouble) {
    return Get(0, skins, isShowGetPanel, isDouble);
  }
  RewardsData GetGold(int goldNum, bool isShowGetPanel, bool isDouble) { return Get(goldNum, {}, isShowGetPanel, isDouble); }
  RewardsData GetItem(int goldNum, const std::vector<int>& skins, bool isShowGetPanel, bool isDouble) {
    return Get(goldNum, skins, isShowGetPanel, isDouble);
  }
  // The grant; returns what it gave (also what the window shows). A skin id the skin table lacks
  // is skipped with an error, so a bad table costs that skin and nothing else.
  RewardsData Get(int goldNum, const std::vector<int>& skins, bool isShowGetPanel, bool isDouble);

 private:
  void OnInit() override;

  const Tavol_WatermelonSkinConfig* skinTable_ = nullptr;
};

}  // namespace plumora
