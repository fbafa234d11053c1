/*
 * Applies a grant of gold and skins to the player's save and records what was given. Get edits a
 * copy of the skin list: new skins stay in it, owned ones leave it as gold, and the balance is
 * written once after the loop, before any window opens.
 */
#include "rewards/item_manager.h"

#include <algorithm>
#include <memory>

#include "config/tavol_config_controller.h"
#include "config/tavol_tables.h"
#include "engine/app/log.h"
#include "rewards/panel_get_rewards.h"
#include "save/player_save_player_data_manager.h"
#include "ui/ui.h"

namespace plumora {

void ItemManager::OnInit() { skinTable_ = TavolConfigController::Instance().GetTavol_WatermelonSkinConfig(); }

RewardsData ItemManager::Get(int goldNum, const std::vector<int>& skins, bool isShowGetPanel, bool isDouble) {
  // The table may have been absent in OnInit, so a null pointer is looked up again.
  if (!skinTable_) skinTable_ = TavolConfigController::Instance().GetTavol_WatermelonSkinConfig();
  RewardsData result;
  std::vector<int> working = skins;
  if (isDouble) {
    working.insert(working.end(), skins.begin(), skins.end());
    goldNum *= 2;
  }
  PlayerSave_PlayerDataManager& player = PlayerSave_PlayerDataManager::Instance();
  // Backwards, so a doubled skin the player lacks is given at its second copy and its first copy,
  // now owned, becomes its price.
  for (size_t i = working.size(); i-- > 0;) {
    const int id = working[i];
    const SkinData* skin = skinTable_ ? skinTable_->GetOrDefault(id) : nullptr;
    if (!skin) {
      engine::Log::Error("奖励的皮肤 {} 不在皮肤表中，跳过", id);
      working.erase(working.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (player.HaveSkin(*skin)) {
      goldNum += skin->Unlock.NeedGold;
      // Removes the first copy, which may lie before i; the ids still to visit stay the same.
      // Doubled skin 5 at price 100: the list 5, 5 gives the skin at i = 1, then i = 0 adds 100
      // and leaves one 5.
      working.erase(std::find(working.begin(), working.end(), id));
      result.isSkin2Gold = true;
    } else {
      player.AddWatermelonSkinSaveData(*skin);
    }
  }
  player.gold(player.gold() + goldNum);
  result.goldNum = goldNum;
  result.skins = std::move(working);
  if (isShowGetPanel) UIManager::Instance().ShowWindow<Panel_GetRewards>(std::make_shared<UIWindowContextData>("rewards", result));
  return result;
}

}  // namespace plumora
