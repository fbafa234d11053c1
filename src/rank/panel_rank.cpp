/*
 * Shows the day, month and all-time boards behind three tabs, with countdowns to the daily and
 * monthly refresh. Each showing starts a task that fetches six boards into members, and the tab
 * handlers pass the matching pair to the main board view. Hiding the window stops the task. The
 * countdown texts are redrawn at each showing and on the score manager's refresh event.
 */
#include "rank/panel_rank.h"

#include <fmt/format.h>

#include "rank/rank_main_rank.h"
#include "rank/rank_manager.h"
#include "rank/rank_three_rank.h"
#include "save/global_data_manager.h"
#include "save/player_save_score_manager.h"
#include "ui/popups/localized.h"
#include "ui/popups/window_parts.h"
#include "ui/widgets/g_radio_button.h"

namespace plumora {
namespace {

// Hours, minutes and seconds (and days before them) without leading zeros; nothing below zero.
std::string Countdown(std::chrono::seconds left, bool withDays) {
  // 93784 seconds give "26:3:4" without days and "1:2:3:4" with them; a time already past gives
  // zeros.
  long long total = std::max<long long>(0, left.count());
  long long hours = total / 3600;
  if (!withDays) return fmt::format("{}:{}:{}", hours, total / 60 % 60, total % 60);
  return fmt::format("{}:{}:{}:{}", hours / 24, hours % 24, total / 60 % 60, total % 60);
}

}  // namespace

void Panel_Rank::OnInitProperty(UIWindowProperty& property) {
  property.windowType = UIWindowType::Popup;
  property.bgMaskMode = UIWindowBgMaskMode::None;
}

void Panel_Rank::OnInit() {
  safeArea = FindWindowPart(*this, "safeArea");
  if (safeArea) OpeniPhoneX(*safeArea, AdaptBottom::No);
  rank_MainRank = FindWindowPart<Rank_MainRank>(*this, "rank_MainRank");
  if (rank_MainRank) rank_MainRank->Init();
  btn_Day = FindWindowPart<GRadioButton>(*this, "btn_Day");
  btn_Month = FindWindowPart<GRadioButton>(*this, "btn_Month");
  btn_All = FindWindowPart<GRadioButton>(*this, "btn_All");
  if (btn_Day) {
    btn_Day->Init();
    // The handler reads the members when it runs, not when it is subscribed, so it shows whatever
    // LoadBoards stored last.
    btn_Day->onSelected.Subscribe(this, [this] {
      if (rank_MainRank) rank_MainRank->SetData(rankData_Daily_Personal, rankData_Daily_Server, RankType_Time::Day);
    });
  }
  if (btn_Month) {
    btn_Month->Init();
    btn_Month->onSelected.Subscribe(this, [this] {
      if (rank_MainRank) rank_MainRank->SetData(rankData_Month_Personal, rankData_Month_Server, RankType_Time::Mon);
    });
  }
  if (btn_All) {
    btn_All->Init();
    btn_All->onSelected.Subscribe(this, [this] {
      if (rank_MainRank) rank_MainRank->SetData(rankData_All_Personal, rankData_All_Server, RankType_Time::His);
    });
  }
  txt_RemainingTime_Day_1 = FindWindowPart<engine::Text>(*this, "txt_RemainingTime_Day_1");
  // A layout may show each countdown a second time; ours shows each once, under its tab.
  auto optional = [this](std::string_view name) {
    engine::SceneNode* node = Node().FindDescendant(name);
    // A missing node or component gives a null reference, which RefreshCountdown skips.
    return engine::Ref<engine::Text>(node ? node->GetComponent<engine::Text>() : nullptr);
  };
  txt_RemainingTime_Day_2 = optional("txt_RemainingTime_Day_2");
  txt_RemainingTime_Month_1 = FindWindowPart<engine::Text>(*this, "txt_RemainingTime_Month_1");
  txt_RemainingTime_Month_2 = optional("txt_RemainingTime_Month_2");
  PlayerSave_ScoreManager::Instance().onRefreshTime.Subscribe(this, [this] {
    // The subscription outlasts a hide, so a hidden window ignores the event; OnAfterShow brings
    // the texts up to date.
    if (Node().ActiveInHierarchy()) RefreshCountdown();
  });
}

void Panel_Rank::OnAfterShow(UIWindowContextData* /*data*/) {
  // Ends a load still running from an earlier showing, so that two loads never write the same
  // members.
  loading_.Stop();
  loading_ = engine::TaskScheduler::Current().Start(LoadBoards(), this);
  if (rank_MainRank && rank_MainRank->txt_LastScore)
    rank_MainRank->txt_LastScore->SetText(std::to_string(GlobalDataManager::Instance().last_Score()));
  if (rank_MainRank && rank_MainRank->rank_ThreeRank) rank_MainRank->rank_ThreeRank->Regain();
  RefreshCountdown();
}

void Panel_Rank::OnAfterHide(UIWindowContextData* /*data*/) {
  // Boards that arrive after the window closed would only be thrown away at the next showing.
  loading_.Stop();
}

engine::Task<> Panel_Rank::LoadBoards() {
  // Members are written only after this wait, so a load stopped here leaves the former boards
  // whole. The result is read by position and must hold six entries: server day, month and
  // all-time, then personal in the same order.
  std::vector<RankData> boards = co_await RankManager::GetSixRankDatas();
  rankData_Daily_Server = std::move(boards[0]);
  rankData_Month_Server = std::move(boards[1]);
  rankData_All_Server = std::move(boards[2]);
  rankData_Daily_Personal = std::move(boards[3]);
  rankData_Month_Personal = std::move(boards[4]);
  rankData_All_Personal = std::move(boards[5]);
  // Has to follow the moves above, because the day tab's handler reads the two daily members.
  if (btn_Day) btn_Day->Click_Force();
}

void Panel_Rank::RefreshCountdown() {
  PlayerSave_ScoreManager& scores = PlayerSave_ScoreManager::Instance();
  std::string prefix = LocalizedOrKey("Time Remaining");
  std::string day = prefix + Countdown(scores.GetRefeshRankRemainingTime_Daily(), false);
  std::string month = prefix + Countdown(scores.GetRefeshRankRemainingTime_Month(), true);
  // The list holds copies of the references, yet SetText through a copy reaches the same label.
  for (auto& label : {txt_RemainingTime_Day_1, txt_RemainingTime_Day_2})
    if (label) label->SetText(day);
  for (auto& label : {txt_RemainingTime_Month_1, txt_RemainingTime_Month_2})
    if (label) label->SetText(month);
}

void Panel_Rank::OnClickCollider(engine::SceneNode& go, std::span<const std::any> /*args*/) {
  if (go.Name() == "btn_Back") Hide();
}

void Panel_Rank::OnAndroidBackDown() { Hide(); }

}  // namespace plumora
