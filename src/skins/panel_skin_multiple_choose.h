#pragma once
// Every skin of one slot, to choose an owned or free one or buy another with gold. Shown with the
// slot's skin ids as its data; blocked skins, and ids the skin table does not know, are left out.
//
//   UIManager::Instance().ShowWindow<Panel_SkinMultipleChoose>(
//       std::make_shared<UIWindowContextData>("", Panel_SkinMultipleChoose::SkinsOf(slot)));
#include <memory>
#include <string_view>
#include <vector>

#include "config/tavol_records.h"
#include "core/gobj_pool.h"
#include "engine/gui/button.h"
#include "skins/skin_loader_shop_button.h"
#include "ui/ui.h"

namespace plumora {

class Panel_SkinMultipleChoose : public BaseWindow {
 public:
  static std::string_view TypeName() { return "Panel_SkinMultipleChoose"; }
  static std::string_view ResourcePath() { return "UIPrefabs/Panel_SkinMultipleChoose/Panel_SkinMultipleChoose"; }

  // The ids of the slot's skins in table order.
  static std::vector<int> SkinsOf(SkinType slot);

  const std::vector<engine::Ref<SkinLoader_ShopButton>>& Buttons() const;

 protected:
  void OnInitProperty(UIWindowProperty& property) override;
  void OnInit() override;
  void OnBeforeShow(UIWindowContextData* data) override;
  void OnClickCollider(engine::SceneNode& go, std::span<const std::any> args) override;
  void OnAndroidBackDown() override;

 private:
  engine::Ref<engine::SceneNode> ani_Trans;
  engine::Ref<GRadioButtonLoader> group_;
  std::unique_ptr<GObjPool_WithPopList<SkinLoader_ShopButton>> pool_;
};

}  // namespace plumora
