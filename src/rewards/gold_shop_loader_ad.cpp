/*
 * Fills the gold shop's video offer through four parts that Awake looks up by node name. The owner
 * calls SetData once, since each call adds another click listener, and SetTime as often as the
 * texts change. A part that was not found is skipped, and an empty callback adds no listener.
 */
#include "rewards/gold_shop_loader_ad.h"

#include "engine/scene/component_registry.h"
#include "ui/popups/localized.h"
#include "ui/popups/window_parts.h"

namespace plumora {

void GoldShopLoader_AD::Awake() {
  FindPart(Node(), txt_Num, "txt_Num");
  FindPart(Node(), txt_RemainingAttempts, "txt_RemainingAttempts");
  FindPart(Node(), txt_RefreshTime, "txt_RefreshTime");
  FindPart(Node(), btn_Buy, "btn_Buy");
}

void GoldShopLoader_AD::SetData(int num, std::function<void()> callBack) {
  if (txt_Num) txt_Num->SetText(std::to_string(num));
  if (btn_Buy && callBack) btn_Buy->onClick.AddListener(this, std::move(callBack));
}

void GoldShopLoader_AD::SetTime(const std::string& remainingAttempts, const std::string& refreshTime) {
  if (txt_RemainingAttempts) txt_RemainingAttempts->SetText(LocalizedOrKey("Remaining times today") + remainingAttempts);
  if (txt_RefreshTime) txt_RefreshTime->SetText(LocalizedOrKey("Refresh time.") + refreshTime);
}

void GoldShopLoader_AD::Register() {
  engine::ComponentRegistry::Global().Register<GoldShopLoader_AD>("GoldShopLoader_AD");
}

}  // namespace plumora
