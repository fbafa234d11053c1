/*
 * Fills the shop's pages from the skin table using pooled items cloned from a template found in
 * the page's content node. A refresh takes back the items handed out before, then walks the table
 * and sets up one item per slot (tiles) or per skin (backgrounds). Without a pool or a table a
 * refresh leaves the page as it is.
 */
#include "ui/welcome/child_panel_shop_pages.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "config/tavol_config_controller.h"
#include "config/tavol_tables.h"
#include "engine/scene/component_registry.h"
#include "save/player_save_player_data_manager.h"
#include "skins/panel_skin_multiple_choose.h"
#include "skins/sp_tools.h"
#include "ui/popups/localized.h"
#include "ui/ui.h"

namespace plumora {
namespace {

// The slots in the order they first occur in the skin table.
std::vector<SkinType> SlotsInTableOrder(const Tavol_WatermelonSkinConfig& table) {
  // Skins of slots A, B, A, C give A, B, C; the tiles are laid out in this order.
  std::vector<SkinType> slots;
  for (const SkinData& skin : table.DataList())
    if (std::find(slots.begin(), slots.end(), skin.SkinType) == slots.end()) slots.push_back(skin.SkinType);
  return slots;
}

// The pool of the first child of `container` that carries T, which serves as the template.
template <class T, class Pool>
std::unique_ptr<Pool> PoolOfFirst(engine::SceneNode* container) {
  // Null when the container is missing or no direct child carries T, so users of the pool test it
  // first.
  if (!container) return nullptr;
  for (int i = 0; i < container->ChildCount(); ++i)
    if (T* item = container->Child(i)->GetComponent<T>()) {
      auto pool = std::make_unique<Pool>(*container, *item, 0);
      // The template sits in the container itself and would otherwise show as an extra item.
      item->Node().SetActive(false);
      return pool;
    }
  return nullptr;
}

}  // namespace

void ChildPanel_Shop_Tiles::OnInit() {
  pool_ = PoolOfFirst<SkinLoader_Button, GObjPool_WithPopList<SkinLoader_Button>>(Node().FindDescendant("tra_Content"));
}

void ChildPanel_Shop_Tiles::OnRefresh() {
  const Tavol_WatermelonSkinConfig* table = TavolConfigController::Instance().GetTavol_WatermelonSkinConfig();
  if (!pool_ || !table) return;
  pool_->RecycleOutlist();
  const auto* levels = TavolConfigController::Instance().GetTavolWatermelon_Skin_Level_RelationshipConfig();
  PlayerSave_PlayerDataManager& player = PlayerSave_PlayerDataManager::Instance();
  for (SkinType slot : SlotsInTableOrder(*table)) {
    // Relies on the map covering the same skins as DataList: at() throws for a missing slot, and
    // front() needs a list that is not empty.
    const std::vector<const SkinData*>& skins = table->DataMap_SkinType().at(slot);
    const SkinData* first = skins.front();
    // The slot's first skin decides for the whole slot which page it belongs to.
    if (first->SkinTypeShop != skinType_Shop) continue;
    SkinLoader_Button* tile = pool_->GetObj();
    if (!tile) return;
    // Reused tiles may sit anywhere among their siblings; moving each to the end in turn restores
    // table order.
    tile->Node().SetAsLastSibling();
    // The first skin stays when the slot has no save data, no choice, or a chosen id the table no
    // longer knows.
    const SkinData* shown = first;
    if (const WatermelonSkinSave_Group* group = player.GetWatermelonSkinSaveData(slot))
      if (group->WatermelonSkinDatas_Choose)
        if (const SkinData* chosen = table->GetOrDefault(group->WatermelonSkinDatas_Choose->SkinID)) shown = chosen;
    // The slot is captured by value and its skins are gathered at the tap, not at this refresh.
    auto open = [slot] {
      UIManager::Instance().ShowWindow<Panel_SkinMultipleChoose>(
          std::make_shared<UIWindowContextData>("skins", Panel_SkinMultipleChoose::SkinsOf(slot)));
    };
    const bool fruitPage = skinType_Shop == SkinType_Shop::Watermelon;
    const Watermelon_Skin_Level_Relationship* level = levels && fruitPage ? levels->GetBySkinType(slot) : nullptr;
    // With the limit at 6, a level 5 fruit keeps its picture's own size and a level 6 one does
    // not. A slot without a level, and any slot off the fruit page, counts as not native. Only
    // tiles off the fruit page get a badge item.
    tile->SetData(SpTools::GetSkinSprite(shown->Name), LocalizedOrKey(shown->Language), open,
                  level && level->Level < MaxNativeSizeLevel,
                  fruitPage ? std::nullopt : std::optional(ERedPointItem::Shop_Skin_Other));
  }
}

void ChildPanel_Shop_BG::OnInit() {
  engine::SceneNode* content = Node().FindDescendant("tra_Content");
  pool_ = PoolOfFirst<SkinLoader_ShopButton, GObjPool_WithPopList<SkinLoader_ShopButton>>(content);
  if (content) group_ = content->GetComponent<GRadioButtonLoader>();
  // The tile pages wait for their first refresh, but the shop's own refresh passes this page over,
  // so it fills itself here.
  Refresh();
}

void ChildPanel_Shop_BG::OnRefresh() {
  const Tavol_WatermelonSkinConfig* table = TavolConfigController::Instance().GetTavol_WatermelonSkinConfig();
  if (!pool_ || !table) return;
  // Goes over the buttons still handed out, so it has to come before RecycleOutlist.
  for (const auto& button : pool_->GetOutlist())
    if (button && button->Radio()) button->Radio()->ReFresh();
  pool_->RecycleOutlist();
  for (const SkinData& skin : table->DataList()) {
    // Filtered skin by skin, unlike the tiles, so each background gets its own button.
    if (skin.SkinTypeShop != skinType_Shop) continue;
    SkinLoader_ShopButton* button = pool_->GetObj();
    if (!button) return;
    button->Node().SetAsLastSibling();
    button->SetData(skin, group_.Get(), true);
  }
}

void ChildPanel_Shop_WatermelonSkin::Register() {
  engine::ComponentRegistry::Global().Register<ChildPanel_Shop_WatermelonSkin>("ChildPanel_Shop_WatermelonSkin");
}

void ChildPanel_Shop_Other::Register() {
  engine::ComponentRegistry::Global().Register<ChildPanel_Shop_Other>("ChildPanel_Shop_Other");
}

void ChildPanel_Shop_BG::Register() {
  engine::ComponentRegistry::Global().Register<ChildPanel_Shop_BG>("ChildPanel_Shop_BG");
}

}  // namespace plumora
