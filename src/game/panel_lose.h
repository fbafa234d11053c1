#pragma once
// The end of an endless game: the score just reached, the player's name and best score, the
// restart button, and "Watch your best game" once there is a best game to watch. The panel pops in each time it is shown; restart clears the lost state and the
// score, starts a new game on the play window (when there is one) and pops the panel out before
// the window hides. The window is kept between games, so each showing reads the values afresh.
// The back key restarts too: the game is over and restart is the one way on from here.
//
//   UIManager::Instance().ShowWindow<Panel_Lose>();
#include <string_view>

#include "engine/gui/text.h"
#include "ui/ui.h"

namespace plumora {

class Rank_DragModel;

class Panel_Lose : public BaseWindow {
 public:
  static std::string_view TypeName() { return "Panel_Lose"; }
  static std::string_view ResourcePath() { return "UIPrefabs/Lose/Panel_Lose"; }

  // The restart button: a new endless game under the panel as it pops out.
  void Restart();

 protected:
  void OnInitProperty(UIWindowProperty& property) override;
  void OnInit() override;
  void OnAfterShow(UIWindowContextData* data) override;
  void OnClickCollider(engine::SceneNode& go, std::span<const std::any> args) override;
  void OnAndroidBackDown() override;

 private:
  engine::Ref<engine::SceneNode> safeArea;
  engine::Ref<engine::Text> txt_score;
  engine::Ref<engine::Text> txt_Nmae;
  engine::Ref<engine::Text> txt_HighestScore;
  engine::Ref<Rank_DragModel> rank;
  engine::Ref<engine::SceneNode> btn_watchBest;
};

}  // namespace plumora
