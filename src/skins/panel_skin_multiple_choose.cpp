/*
 * Fills a popup with one shop button for each usable skin id it is shown with. OnInit turns a
 * button found in the layout into the template of a pool; each OnBeforeShow recycles the previous
 * buttons and takes new ones from that pool. SkinsOf prepares the id list a caller passes in.
 */
#include "skins/panel_skin_multiple_choose.h"

#include "config/tavol_config_controller.h"
#include "config/tavol_tables.h"
#include "engine/app/log.h"
#include "ui/popups/window_parts.h"
#include "ui/ui_animation_helper.h"

namespace plumora {

std::vector<int> Panel_SkinMultipleChoose::SkinsOf(SkinType slot) {
  std::vector<int> ids;
  const Tavol_WatermelonSkinConfig* table = TavolConfigController::Instance().GetTavol_WatermelonSkinConfig();
  if (!table) return ids;
  // Blocked skins are listed as well; OnBeforeShow is where they are dropped.
  for (const SkinData& skin : table->DataList())
    if (skin.SkinType == slot) ids.push_back(skin.SkinID);
  return ids;
}

void Panel_SkinMultipleChoose::OnInitProperty(UIWindowProperty& property) {
  property.windowType = UIWindowType::Popup;
  property.bgMaskMode = UIWindowBgMaskMode::None;
}

void Panel_SkinMultipleChoose::OnInit() {
  ani_Trans = FindWindowPart(*this, "ani_Trans");
  engine::SceneNode* content = FindWindowPart(*this, "tra_Content");
  if (!content) return;
  group_ = content->GetComponent<GRadioButtonLoader>();
  // The loop ends at the first shop button, because pool_ is set from then on. If none is found,
  // the window opens without entries.
  for (int i = 0; i < content->ChildCount() && !pool_; ++i)
    if (auto* button = content->Child(i)->GetComponent<SkinLoader_ShopButton>()) {
      pool_ = std::make_unique<GObjPool_WithPopList<SkinLoader_ShopButton>>(*content, *button, 0);
      button->Node().SetActive(false);
    }
}

const std::vector<engine::Ref<SkinLoader_ShopButton>>& Panel_SkinMultipleChoose::Buttons() const {
  // The function returns a reference, so the case without a pool needs an empty list that outlives
  // the call.
  static const std::vector<engine::Ref<SkinLoader_ShopButton>> none;
  return pool_ ? pool_->GetOutlist() : none;
}

void Panel_SkinMultipleChoose::OnBeforeShow(UIWindowContextData* data) {
  if (ani_Trans) UIAnimationHelper::UIScaleAnimation_Open(*ani_Trans, {}, UIAnimationHelper::kTime, 0.3f, 1);
  if (!pool_) return;
  // The radios are refreshed before the recycling, while the list still holds the last showing's
  // buttons.
  for (const auto& button : pool_->GetOutlist())
    if (button && button->Radio()) button->Radio()->ReFresh();
  pool_->RecycleOutlist();
  // The pointer form of any_cast gives null for any type other than std::vector<int> and does not
  // throw, so missing and mistyped data both end in the warning.
  const std::vector<int>* ids = data ? std::any_cast<std::vector<int>>(&data->data) : nullptr;
  if (!ids) {
    engine::Log::Warning("Panel_SkinMultipleChoose: shown without the slot's skins");
    return;
  }
  const Tavol_WatermelonSkinConfig* table = TavolConfigController::Instance().GetTavol_WatermelonSkinConfig();
  for (int id : *ids) {
    const SkinData* skin = table ? table->GetOrDefault(id) : nullptr;
    // An unknown id costs only its own entry. Without the table every id ends here.
    if (!skin) {
      engine::Log::Error("Panel_SkinMultipleChoose: skin {} is not in the skin table", id);
      continue;
    }
    if (skin->IsBlocked) continue;
    SkinLoader_ShopButton* button = pool_->GetObj();
    if (!button) return;
    // A recycled button may sit anywhere among the children; moving each one to the end as it is
    // taken makes the display follow the order of the ids.
    button->Node().SetAsLastSibling();
    button->SetData(*skin, group_.Get(), true);
  }
}

void Panel_SkinMultipleChoose::OnClickCollider(engine::SceneNode& go, std::span<const std::any> /*args*/) {
  if (go.Name() == "btn_GrayBack" || go.Name() == "btn_Back") PopOutAndHide(*this, ani_Trans.Get());
}

void Panel_SkinMultipleChoose::OnAndroidBackDown() { PopOutAndHide(*this, ani_Trans.Get()); }

}  // namespace plumora
