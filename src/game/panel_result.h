#pragma once
// The end of a level: the win board or the loss board, popping in. A win moves the current level
// on by one and unlocks it when it was not unlocked yet. The player goes on to the next level
// (after the last level the board says that every level is done instead), goes home (the play
// window is destroyed and the main menu shown) or plays again, and each destroys this window;
// "btn_wrif" opens our promotion page in the browser and leaves the result on screen. The back key
// goes home from either board: it is the one way out both boards always show, and the level is
// over, so there is nothing left to go back to but the menu.
//
//   UIManager::Instance().ShowWindow<Panel_Result>(
//       std::make_shared<UIWindowContextData>("win", ResultType::Win));
//
// A win recorded already (the rating window came first) carries the level that was won under
// kRecordedLevel, and moves nothing on a second time.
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

  static constexpr std::string_view kRecordedLevel = "recordedLevel";

  bool IsWin() const { return _isWin; }
  // The buttons "btn_restart" and "btn_next": this window goes and the play window starts the
  // same level again, or the next one.
  void PlayAgain();
  void PlayNext();

 protected:
  void OnInitProperty(UIWindowProperty& property) override;
  void OnInit() override;
  void OnBeforeShow(UIWindowContextData* data) override;
  void OnClickCollider(engine::SceneNode& go, std::span<const std::any> args) override;
  void OnAndroidBackDown() override;

 private:
  static ResultType ReadResult(const UIWindowContextData* data);
  void GoHome();

  engine::Ref<engine::SceneNode> tra_win;
  engine::Ref<engine::SceneNode> tra_lose;
  engine::Ref<engine::SceneNode> btn_next;
  engine::Ref<engine::SceneNode> txt_allDone;
  bool _isWin = false;
  std::string promotionUrl_;
};

}  // namespace plumora
