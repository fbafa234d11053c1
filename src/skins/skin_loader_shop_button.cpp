/*
 * Drives a shop tile for one skin through two states, Lock and Unlock, which set the radio
 * button's interactable flag and the two overlay nodes. Awake wires the parts, SetData binds a
 * record, and Refresh derives the state from ownership. Selecting the radio button leads to
 * Selected, which stores the choice; the unlock button leads through a message box to
 * BuyConfirmed, which pays through BuySkinWithGold. Refresh, Selected and OnClickUnlock do nothing
 * until a skin is bound.
 */
#include "skins/skin_loader_shop_button.h"

#include "config/tavol_config_controller.h"
#include "config/tavol_tables.h"
#include "engine/app/log.h"
#include "engine/scene/component_registry.h"
#include "rewards/panel_gold_shop.h"
#include "save/player_save_activity_manager.h"
#include "save/player_save_player_data_manager.h"
#include "services/analytics/watermelon_event.h"
#include "skins/skin_purchase.h"
#include "skins/sp_tools.h"
#include "ui/popups/localized.h"
#include "ui/popups/panel_messagebox.h"
#include "ui/popups/panel_notice.h"
#include "ui/popups/window_parts.h"

namespace plumora {
namespace {

// The text is also the key given to LocalizedOrKey, so a change of wording here has to be made in
// the translations too.
constexpr std::string_view kConfirmKey =
    "Are you sure you want to spend <color=yellow>{0}</color> gold coins to purchase the item?";

// The skin the player chose for the slot `skin` belongs to; null before any choice.
const WatermelonSkinSave* ChoiceInSlotOf(const SkinData& skin) {
  const WatermelonSkinSave_Group* group = PlayerSave_PlayerDataManager::Instance().GetWatermelonSkinSaveData(skin.SkinType);
  return group && group->WatermelonSkinDatas_Choose ? &*group->WatermelonSkinDatas_Choose : nullptr;
}

bool IsChosen(const SkinData& skin) {
  const WatermelonSkinSave* choice = ChoiceInSlotOf(skin);
  return choice && choice->SkinID == skin.SkinID;
}

bool Unseen(const SkinData& skin) {
  // The redpoint set holds the ids already seen, so a missing id means new; a skin without
  // IsReadPoint never counts as new.
  return skin.IsReadPoint && !PlayerSave_ActivityManager::Instance().GetRedpoints().contains(skin.SkinID);
}

}  // namespace

void SkinLoader_ShopButton::Awake() {
  FindPart(Node(), img_Show, "img_Show");
  radio_ = GetComponent<GRadioButton>();
  FindPart(Node(), obj_Lock, "obj_Lock");
  FindPart(Node(), obj_UnLock, "obj_UnLock");
  FindPart(Node(), btn_Unlock, "btn_Unlock");
  FindPart(Node(), txt_Need, "txt_Need");
  FindPart(Node(), redPoint, "redPoint");
  if (GRadioButton* radio = radio_.Get()) {
    FindPart(Node(), radio->clickTrans, "img_Selected");
    FindPart(Node(), radio->disTrans, "img_Normal");
    radio->Init();
    radio->onSelected.Subscribe(this, [this] { Selected(); });
  }
  if (btn_Unlock) btn_Unlock->onClick.AddListener(this, [this] { OnClickUnlock(); });
  fsm = LiteFSM(SkinLoader_ShopButtonState::Lock);
  // Builds the action of one state. The returned lambda copies the flag but reads the parts
  // through this, at the moment the state changes.
  auto look = [this](bool unlocked) {
    return [this, unlocked] {
      if (radio_) radio_->interactable = unlocked;
      if (obj_Lock) obj_Lock->SetActive(!unlocked);
      if (obj_UnLock) obj_UnLock->SetActive(unlocked);
    };
  };
  fsm.AddState(SkinLoader_ShopButtonState::Lock, look(false));
  fsm.AddState(SkinLoader_ShopButtonState::Unlock, look(true));
}

void SkinLoader_ShopButton::SetData(const SkinData& skin, GRadioButtonLoader* group, bool isSizeAdaptive) {
  skin_ = &skin;
  if (redPoint) redPoint->SetActive(Unseen(skin));
  if (img_Show) {
    img_Show->SetSprite(SpTools::GetSkinSprite(skin.Name));
    if (!isSizeAdaptive) img_Show->Node().SetSizeDelta(defaultSize);
  }
  if (txt_Need) txt_Need->SetText(std::to_string(skin.Unlock.NeedGold));
  // Assigned before Refresh, because Refresh and the default selection after it may both click the
  // radio button.
  if (radio_) radio_->gRadioButtonLoader = group;
  Refresh();
  // Runs after Refresh, so the radio button already has the interactable flag of its state. A slot
  // with a choice is skipped, which keeps the default from overwriting it.
  if (skin.IsDefault && !ChoiceInSlotOf(skin) && radio_) radio_->Click();
  OnSetData(skin, group);
}

void SkinLoader_ShopButton::Refresh() {
  if (!skin_) return;
  PlayerSave_PlayerDataManager& player = PlayerSave_PlayerDataManager::Instance();
  if (player.HaveSkin(*skin_) || skin_->IsFree) {
    SetState(SkinLoader_ShopButtonState::Unlock);
    // Marks the button without the selected action, so a mere redraw does not store the choice
    // again.
    if (IsChosen(*skin_) && radio_) radio_->Click_NoOnSelectedAction();
  } else {
    SetState(SkinLoader_ShopButtonState::Lock);
  }
}

void SkinLoader_ShopButton::Selected() {
  if (!skin_) return;
  const SkinData& skin = *skin_;
  if (Unseen(skin)) {
    PlayerSave_ActivityManager::Instance().SetRedpoint(skin.SkinTypeShop, skin.SkinID);
    if (redPoint) redPoint->SetActive(false);
  }
  PlayerSave_PlayerDataManager::Instance().SetChoose(skin);
  OnSelected(skin);
}

void SkinLoader_ShopButton::OnClickUnlock() {
  if (!skin_) return;
  if (skin_->IsFree) {
    engine::Log::Warning("免费的无需购买");
    return;
  }
  WatermelonEvent::ClickSkinPage_Buy_Click();
  std::string text = LocalizedOrKey(kConfirmKey);
  // With a price of 500, the three characters {0} become 500; a translation without the
  // placeholder is shown as it is.
  if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(skin_->Unlock.NeedGold));
  // The answer comes after this method has returned, when the tile may be gone or show another
  // skin. The lambda therefore keeps the id and a reference it can test, not skin_.
  const int id = skin_->SkinID;
  MessageBoxHealper::Show_OneButtonMSGBos(std::move(text), [button = engine::Ref<SkinLoader_ShopButton>(this), id] {
    if (button) button->BuyConfirmed(id);
  });
}

void SkinLoader_ShopButton::BuyConfirmed(int skinId) {
  const Tavol_WatermelonSkinConfig* table = TavolConfigController::Instance().GetTavol_WatermelonSkinConfig();
  // An id that the table no longer holds ends the purchase here, before any gold is taken.
  const SkinData* skin = table ? table->GetOrDefault(skinId) : nullptr;
  if (!skin) return;
  switch (BuySkinWithGold(*skin)) {
    case SkinPurchaseResult::NotEnoughGold:
      UIManager::Instance().ShowWindow<Panel_GoldShop>();
      WatermelonEvent::ClickSkinPage_Buy_Fail();
      return;
    case SkinPurchaseResult::Free:
    case SkinPurchaseResult::AlreadyOwned:
      // Nothing was charged, but the skin may have become the player's while the message box was
      // open, so the tile is redrawn.
      Refresh();
      return;
    case SkinPurchaseResult::Bought:
      break;
  }
  // Unlocking comes first, so the radio button is interactable by the time of the forced click.
  SetState(SkinLoader_ShopButtonState::Unlock);
  if (radio_) radio_->Click_Force();
  NoticeHelper::ShowNotcie(LocalizedOrKey("Purchase successful"), IsStartCoroutine::Yes, 3);
  WatermelonEvent::ClickSkinPage_Buy_Success();
}

// The base SetData calls this last, when state and default choice are settled. A template without
// txt_Title is accepted and simply shows no name.
void SkinLoader_ShopButton_Bigger::OnSetData(const SkinData& skin, GRadioButtonLoader* /*group*/) {
  if (engine::SceneNode* title = Node().FindDescendant("txt_Title"))
    if (auto* text = title->GetComponent<engine::Text>()) text->SetText(LocalizedOrKey(skin.Language));
}

void SkinLoader_ShopButton::Register() {
  engine::ComponentRegistry::Global().Register<SkinLoader_ShopButton>("SkinLoader_ShopButton");
}

void SkinLoader_ShopButton_Bigger::Register() {
  engine::ComponentRegistry::Global().Register<SkinLoader_ShopButton_Bigger>("SkinLoader_ShopButton_Bigger");
}

}  // namespace plumora
