#pragma once
// The end of a level: the win board or the loss board, popping in. A win moves the current level
// on by one and unlocks it when it was not unlocked yet. The player goes home (the play window is
// destroyed and the main menu shown) or plays again, and both destroy this window; "btn_wrif"
// opens our promotion page in the browser and leaves the result on screen.
//
//   UIManager::Instance().ShowWindow<Panel_Result>(
//       std::make_shared<UIWindowContextData>("win", ResultType::Win));
//
// A payload that is not named "win" or holds no ResultType is logged and shown as a loss, so a
// broken caller never hands out a level.
#include <string>
#include <string_view>

#include "game/panel_main_game.h"
#include "ui/ui.h"

namespace plumora {

class Panel_Result : public BaseWindow {
 public:
  static std::string_view TypeName() { return "Panel_Result"; }
  static std::string_view ResourcePath() { return "UIPrefabs/Result/Panel_Result"; }

  bool IsWin() const { return _isWin; }

 protected:
  void OnInitProperty(UIWindowProperty& property) override;
  void OnInit() override;
  void OnBeforeShow(UIWindowContextData* data) override;
  void OnClickCollider(engine::SceneNode& go, std::span<const std::any> args) override;

 private:
  static ResultType ReadResult(const UIWindowContextData* data);
  void AdvanceLevel();
  void GoHome();
  void PlayAgain();

  engine::Ref<engine::SceneNode> tra_win;
  engine::Ref<engine::SceneNode> tra_lose;
  bool _isWin = false;
  std::string promotionUrl_;
};

}  // namespace plumora
