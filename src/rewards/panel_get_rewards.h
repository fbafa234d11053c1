#pragma once
// The rewards window: what a grant gave, as a row of items (the gold first, then each skin), and a
// line when owned skins were turned into gold. Everything was granted before it opened; OK and
// close only pop it away.
//
//   UIManager::Instance().ShowWindow<Panel_GetRewards>(std::make_shared<UIWindowContextData>("", rewards));
#include <memory>
#include <string_view>

#include "core/gobj_pool.h"
#include "engine/gui/text.h"
#include "rewards/reward_item_loaders.h"
#include "ui/ui.h"

namespace plumora {

class Panel_GetRewards : public BaseWindow {
 public:
  static std::string_view TypeName() { return "Panel_GetRewards"; }
  static std::string_view ResourcePath() { return "UIPrefabs/Panel_GetRewards/Panel_GetRewards"; }

  // The items on show, in container order.
  const std::vector<engine::Ref<GetRewardsLoader>>& Items() const;

 protected:
  void OnInitProperty(UIWindowProperty& property) override;
  void OnInit() override;
  void OnBeforeShow(UIWindowContextData* data) override;
  void OnClickCollider(engine::SceneNode& go, std::span<const std::any> args) override;
  void OnAndroidBackDown() override;

 private:
  engine::Ref<engine::SceneNode> tra_SafeArea;
  engine::Ref<engine::SceneNode> tra_Items;
  engine::Ref<engine::SceneNode> txt_Skin2Gold;
  std::unique_ptr<GObjPool_WithPopList<GetRewardsLoader>> pool_;
};

}  // namespace plumora
