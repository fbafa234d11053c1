/*
 * Draws a finished grant from the RewardsData carried in the window context. OnInit turns the item
 * found in the prefab into the pool's template, and OnBeforeShow clears the row and refills it
 * from the pool on each show. The buttons and the Android back key close the window through the
 * same PopOutAndHide call.
 */
#include "rewards/panel_get_rewards.h"

#include "config/tavol_config_controller.h"
#include "config/tavol_tables.h"
#include "rewards/rewards_data.h"
#include "skins/sp_tools.h"
#include "ui/popups/window_parts.h"
#include "ui/ui_animation_helper.h"

namespace plumora {

void Panel_GetRewards::OnInitProperty(UIWindowProperty& property) {
  property.windowType = UIWindowType::Popup;
  property.bgMaskMode = UIWindowBgMaskMode::None;
}

void Panel_GetRewards::OnInit() {
  tra_SafeArea = FindWindowPart(*this, "tra_SafeArea");
  tra_Items = FindWindowPart(*this, "tra_Items");
  txt_Skin2Gold = FindWindowPart(*this, "txt_Skin2Gold");
  if (tra_Items)
    if (engine::SceneNode* item = tra_Items->FindDescendant("GetRewardsLoader"))
      if (auto* loader = item->GetComponent<GetRewardsLoader>()) {
        pool_ = std::make_unique<GObjPool_WithPopList<GetRewardsLoader>>(*tra_Items, *loader, 0);
        // The template itself stays in the container, so it is switched off to keep it from
        // showing as a reward.
        item->SetActive(false);
      }
}

const std::vector<engine::Ref<GetRewardsLoader>>& Panel_GetRewards::Items() const {
  static const std::vector<engine::Ref<GetRewardsLoader>> none;
  return pool_ ? pool_->GetOutlist() : none;
}

void Panel_GetRewards::OnBeforeShow(UIWindowContextData* data) {
  if (tra_SafeArea) UIAnimationHelper::UIScaleAnimation_Open(*tra_SafeArea, {}, UIAnimationHelper::kTime, 0.3f, 1);
  // The pointer form of any_cast yields null for another type instead of throwing, so wrong data
  // ends in the warning below.
  const RewardsData* rewards = data ? std::any_cast<RewardsData>(&data->data) : nullptr;
  // Hands back the items of the last show; without this they would stay in the row beside the new
  // ones.
  if (pool_) pool_->RecycleOutlist();
  if (txt_Skin2Gold) txt_Skin2Gold->SetActive(false);
  if (!rewards) {
    engine::Log::Warning("显示了奖励面板但是没有数据！");
    return;
  }
  if (pool_ && rewards->goldNum > 0)
    if (GetRewardsLoader* item = pool_->GetObj()) {
      item->SetData(SpTools::GetGoldSprite(rewards->goldNum), rewards->goldNum);
      // A recycled item may still hold its old place among the children, so each one moves to the
      // end as it is filled, which keeps the gold before the skins.
      item->Node().SetAsLastSibling();
    }
  const Tavol_WatermelonSkinConfig* table = TavolConfigController::Instance().GetTavol_WatermelonSkinConfig();
  for (int id : rewards->skins) {
    const SkinData* skin = table ? table->GetOrDefault(id) : nullptr;
    if (!skin || !pool_) continue;  // the grant already skipped unknown ids
    if (GetRewardsLoader* item = pool_->GetObj()) {
      item->SetData(SpTools::GetSkinSprite(skin->Name), 1);
      item->Node().SetAsLastSibling();
    }
  }
  if (txt_Skin2Gold) txt_Skin2Gold->SetActive(rewards->isSkin2Gold);
}

void Panel_GetRewards::OnClickCollider(engine::SceneNode& go, std::span<const std::any> /*args*/) {
  if (go.Name() == "btn_OK" || go.Name() == "btn_Close") PopOutAndHide(*this, tra_SafeArea.Get());
}

void Panel_GetRewards::OnAndroidBackDown() { PopOutAndHide(*this, tra_SafeArea.Get()); }

}  // namespace plumora
