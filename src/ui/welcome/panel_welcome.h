#pragma once
// The main menu, the first window the player can use and the one a finished game returns to. Its
// home page starts a new endless game or continues the saved board; the tab bar switches between
// the home page and the skin shop. The menu is hidden and shown again, never destroyed, so what it
// does at creation (the daily check-in when today's gift waits, the name entry on a first run)
// happens once per run of the game.
//
//   UIManager::Instance().ShowWindow<Panel_Welcome>();
#include <string_view>

#include "engine/gui/text.h"
#include "engine/task/task.h"
#include "ui/ui.h"

namespace plumora {

class ChildPanelBase;
class GRadioButton;

class Panel_Welcome : public BaseWindow {
 public:
  static std::string_view TypeName() { return "Panel_Welcome"; }
  static std::string_view ResourcePath() { return "UIPrefabs/Welcome/Panel_Welcome"; }

 public:
  // An endless game starting once the loading cover is up: the play window opens under it, the
  // menu goes and the cover lifts. A replay of a game started from the menu starts here.
  engine::Task<> OpenGameUnderCover();

 protected:
  void OnInitProperty(UIWindowProperty& property) override;
  void OnInit() override;
  void OnRefreshLanguage() override { RefreshPassLvl(); }
  void OnAfterShow(UIWindowContextData* data) override;
  void OnClickCollider(engine::SceneNode& go, std::span<const std::any> args) override;
  // From the shop page back goes home; on the home page it stays.
  void OnAndroidBackDown() override;

 private:
  void RefreshPassLvl();
  // The tab shows its page while it is selected and hides it once another tab is.
  // `report` sends the tab's analytics event each time it is selected.
  void BindTab(GRadioButton& tab, ChildPanelBase& page, void (*report)());
  // Offered once ever, the first time the menu comes back after the player's second game.
  void OfferRating();
  // The loading cover hides the swap from the menu to the play window.
  engine::Task<> StartGame();

  engine::Ref<engine::SceneNode> safeArea;
  engine::Ref<engine::Text> txt_highest;
  engine::Ref<engine::Text> txt_passLvl;
  engine::Ref<engine::SceneNode> btn_Continue;
  engine::Ref<engine::SceneNode> btn_watchBest;
  engine::Ref<ChildPanelBase> childPanel_Welcom;
  engine::Ref<ChildPanelBase> childPanel_Shop;
  engine::Ref<GRadioButton> btn_Welcome;
  engine::Ref<GRadioButton> btn_Shop;
};

}  // namespace plumora
