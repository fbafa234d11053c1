/*
 * Offers the configured picture sets as radio buttons and saves the one picked. OnInit clones the
 * template for each set and subscribes a handler that stores the id and raises onChangeSkin_UIID
 * for the rest of the game. The choice lives in the player data, and the other methods deal with
 * showing and closing.
 */
#include "skins/panel_watermelon_altas_setting.h"

#include "config/config_assets.h"
#include "config/config_controller.h"
#include "engine/app/log.h"
#include "engine/gui/image.h"
#include "engine/scene/template.h"
#include "save/player_save_player_data_manager.h"
#include "skins/sp_tools.h"
#include "ui/popups/window_parts.h"
#include "ui/ui_animation_helper.h"

namespace plumora {

void Panel_WatermelonAltasSetting::OnInitProperty(UIWindowProperty& property) {
  property.windowType = UIWindowType::Popup;
  property.bgMaskMode = UIWindowBgMaskMode::None;
}

void Panel_WatermelonAltasSetting::OnInit() {
  tra_SafeArea = FindWindowPart(*this, "tra_SafeArea");
  engine::SceneNode* group = FindWindowPart(*this, "tra_Group");
  engine::SceneNode* templ = FindWindowPart(*this, "radio_Template");
  const WatermelonAltasConfig* sets = ConfigController::Instance().GetWatermelonAltasConfig();
  // With any of the three missing the window offers no sets, yet it can still be closed.
  if (!group || !templ || !sets) return;
  // Hidden so that it does not appear as a choice of its own; the clones are switched on below.
  templ->SetActive(false);
  auto* loader = group->GetComponent<GRadioButtonLoader>();
  PlayerSave_PlayerDataManager& player = PlayerSave_PlayerDataManager::Instance();
  // The sets offered are the ones the stored choice is checked against.
  for (const WatermelonAltasData& set : sets->uiSkinAltas) {
    engine::SceneNode& node = engine::Instantiate(*templ, group);
    node.SetName("radio_" + std::to_string(set.id));
    node.SetActive(true);
    auto* radio = node.GetComponent<GRadioButton>();
    if (!radio) continue;
    if (engine::SceneNode* cover = node.FindDescendant("img_Cover"))
      if (auto* image = cover->GetComponent<engine::Image>())
        image->SetSprite(SpTools::GetSprite(set.cover.sprite, set.cover.atlas));
    // Looked up inside the clone, so each radio switches its own pictures. These links and the
    // group are in place before Init runs.
    radio->clickTrans = node.FindDescendant("img_Selected");
    radio->disTrans = node.FindDescendant("img_Normal");
    radio->gRadioButtonLoader = loader;
    radio->Init();
    // The handler outlives this loop, so it captures a copy of the number and no reference to the
    // set.
    const int id = set.id;
    radio->onSelected.Subscribe(this, [id] {
      PlayerSave_PlayerDataManager& data = PlayerSave_PlayerDataManager::Instance();
      // Stored before the signal, so a listener that reads skin_UIIDIndex gets the new id.
      data.skin_UIIDIndex(id);
      data.onChangeSkin_UIID.Invoke();
      engine::Log::Info("转换图集 {}", data.skin_UIIDIndex());
    });
    // Preselects the stored set without the handler above, which would save and announce a change
    // the player did not make.
    if (id == player.skin_UIIDIndex()) radio->Click_NoOnSelectedAction();
    buttons_.emplace_back(radio);
  }
}

void Panel_WatermelonAltasSetting::OnAfterShow(UIWindowContextData* /*data*/) {
  if (tra_SafeArea) UIAnimationHelper::UIScaleAnimation_Open(*tra_SafeArea, {}, UIAnimationHelper::kTime, 0.3f, 1);
}

void Panel_WatermelonAltasSetting::OnClickCollider(engine::SceneNode& go, std::span<const std::any> /*args*/) {
  // Both buttons do the same: a pick is saved at once, so there is nothing left to confirm or
  // undo.
  if (go.Name() == "btn_Close" || go.Name() == "btn_OK") PopOutAndHide(*this, tra_SafeArea.Get());
}

void Panel_WatermelonAltasSetting::OnAndroidBackDown() { PopOutAndHide(*this, tra_SafeArea.Get()); }

}  // namespace plumora
