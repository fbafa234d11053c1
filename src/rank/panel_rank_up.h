#pragma once
// The popup after a game that improved the player's rank: the board it went up on, a freshly
// fetched strip of the rows around the player there, and a close button that plays the popup out
// and leads on to the game-over window. Shown with the board's RankType_Time as its payload.
//
//   UIManager::Instance().ShowWindow<Panel_RankUp>(std::make_shared<UIWindowContextData>("", RankType_Time::Mon));
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/gui/text.h"
#include "ui/ui.h"

namespace plumora {

class Rank_ThreeRank;

class Panel_RankUp : public BaseWindow {
 public:
  static std::string_view TypeName() { return "Panel_RankUp"; }
  static std::string_view ResourcePath() { return "UIPrefabs/Panel_RankUp/Panel_RankUp"; }
  static constexpr std::string_view kInState = "RankUp_eff_in";
  static constexpr std::string_view kOutState = "RankUp_eff_out";

 protected:
  void OnInitProperty(UIWindowProperty& property) override;
  void OnInit() override;
  void OnBeforeShow(UIWindowContextData* data) override;
  void OnClickCollider(engine::SceneNode& go, std::span<const std::any> args) override;
  // Back closes it as its close button does, on to the game-over window.
  void OnAndroidBackDown() override;

 private:
  void Close();

  engine::Ref<Rank_ThreeRank> rank_ThreeRank;
  engine::Ref<engine::Text> txt_Detial;
  engine::Ref<engine::Animator> animator;
  bool closing_ = false;
};

}  // namespace plumora
