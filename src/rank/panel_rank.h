#pragma once
// The leaderboard window of the main menu: today, this month and all time, each as the player's
// own best scores beside the global board, the strip of rows around the player, the last game's
// score and the time left until the day's and the month's boards start afresh. Every showing
// loads the boards anew; until they are in, the lists keep what they showed.
//
//   UIManager::Instance().ShowWindow<Panel_Rank>();
#include <optional>
#include <string_view>

#include "engine/gui/text.h"
#include "engine/task/scheduler.h"
#include "engine/task/task.h"
#include "rank/rank_data.h"
#include "ui/ui.h"

namespace plumora {

class GRadioButton;
class Rank_MainRank;

class Panel_Rank : public BaseWindow {
 public:
  static std::string_view TypeName() { return "Panel_Rank"; }
  static std::string_view ResourcePath() { return "UIPrefabs/Panel_Rank/Panel_Rank"; }

  std::optional<RankData> rankData_Daily_Server, rankData_Month_Server, rankData_All_Server;
  std::optional<RankData> rankData_Daily_Personal, rankData_Month_Personal, rankData_All_Personal;

  // Whether the boards of the last showing are still loading.
  bool Loading() const { return loading_.IsRunning(); }

 protected:
  void OnInitProperty(UIWindowProperty& property) override;
  void OnInit() override;
  void OnAfterShow(UIWindowContextData* data) override;
  void OnAfterHide(UIWindowContextData* data) override;
  void OnClickCollider(engine::SceneNode& go, std::span<const std::any> args) override;
  // Back closes it as its back button does.
  void OnAndroidBackDown() override;

 private:
  engine::Task<> LoadBoards();
  void RefreshCountdown();

  engine::Ref<engine::SceneNode> safeArea;
  engine::Ref<Rank_MainRank> rank_MainRank;
  engine::Ref<GRadioButton> btn_Day, btn_Month, btn_All;
  engine::Ref<engine::Text> txt_RemainingTime_Day_1, txt_RemainingTime_Day_2;
  engine::Ref<engine::Text> txt_RemainingTime_Month_1, txt_RemainingTime_Month_2;
  engine::TaskHandle loading_;
};

}  // namespace plumora
