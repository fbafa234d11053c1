/*
 * Fetches the rows around the player and draws them with the board's player count. SetData and
 * Regain each start a task that awaits Fetch where a reply is needed, then lets Show draw from
 * mPersonalNeighborData. The wanted period is kept in shown_ and read again after the wait, so a
 * late reply is drawn for the current choice.
 */
#include "rank/rank_three_rank.h"

#include "engine/app/log.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_node.h"
#include "rank/corvel_rank_helper.h"
#include "rank/rank_text.h"
#include "save/global_data_manager.h"
#include "ui/popups/localized.h"

namespace plumora {

// Clearing first keeps a second call from listing the rows twice. Children without a RankText take
// no place in the list.
void Rank_ThreeRank::Awake() {
  rankTexts.clear();
  for (const auto& child : Node().Children())
    if (auto* row = child->GetComponent<RankText>()) rankTexts.emplace_back(row);
  if (engine::SceneNode* count = Node().FindDescendant("txt_TodayPlayerCount"))
    txt_TodayPlayerCount = count->GetComponent<engine::Text>();
}

// There is one handle, so Busy answers for the task started last.
void Rank_ThreeRank::SetData(RankType_Time rankType, bool isregain) {
  running_ = engine::TaskScheduler::Current().Start(SetDataRun(rankType, isregain), this);
}

void Rank_ThreeRank::Regain() { running_ = engine::TaskScheduler::Current().Start(RegainRun(), this); }

// A null result replaces the kept reply too, so the next SetData fetches again even with isregain
// false.
engine::Task<> Rank_ThreeRank::Fetch() {
  mPersonalNeighborData = co_await CorvelRankHelper::GetUserNeighborRankData(GlobalDataManager::Instance().UserID());
}

engine::Task<> Rank_ThreeRank::RegainRun() {
  co_await Fetch();
  // A board drawn while the reply was on its way showed the strip of the reply before.
  if (shown_ && mPersonalNeighborData) Show(*shown_);
}

engine::Task<> Rank_ThreeRank::SetDataRun(RankType_Time rankType, bool isregain) {
  // Must be set before the wait, since the drawing below reads it afterwards.
  shown_ = rankType;
  if (isregain || !mPersonalNeighborData) co_await Fetch();
  if (!mPersonalNeighborData) {
    engine::Log::Error("无法获取排行GetUserNeighborRankData！");
    co_return;
  }
  // The period asked for last: another board may have been chosen while this one's reply came.
  Show(*shown_);
}

// The reply is dereferenced unchecked, so callers make sure it is not null.
void Rank_ThreeRank::Show(RankType_Time rankType) {
  std::shared_ptr<PersonalNeighborRankData> reply = mPersonalNeighborData;
  RankData_UserNeighbor strip(*reply, rankType);
  const char* prefix = nullptr;
  RankField count;
  switch (rankType) {
    case RankType_Time::Day:
      prefix = "Number of players Today:";
      count = reply->RankDayNumber;
      break;
    case RankType_Time::Mon:
      prefix = "Number of players this month:";
      count = reply->RankMonthNumber;
      break;
    case RankType_Time::His:
      prefix = "Number of players Total:";
      count = reply->RankHisNumber;
      break;
    // Leaves before any text or row is touched, so the strip stays as it was.
    default:
      engine::Log::Error("意外错误！");
      return;
  }
  if (txt_TodayPlayerCount) txt_TodayPlayerCount->SetText(LocalizedOrKey(prefix) + count.value_or(""));
  size_t shown = 0;
  // Stops at the shorter list; shown reaches rankTexts.size() just when there was data for every
  // row, which the log line below relies on.
  for (; shown < rankTexts.size() && shown < strip.datas.size(); ++shown) {
    RankText* row = rankTexts[shown].Get();
    if (!row) continue;
    const RankData_UserNeighbor_Single& data = strip.datas[shown];
    // An absent rank is treated like "0", so data.Rank holds a value wherever it is dereferenced
    // below.
    if (data.Rank.value_or("0") == "0") {
      row->SetEmpty();
    } else {
      row->SetData(*data.Rank, data.Username.value_or(""), data.Score.value_or(""));
    }
  }
  if (shown == rankTexts.size()) engine::Log::Info("设置玩家附近排行成功");
}

// Binds no fields, since Awake collects the parts from the node tree.
void Rank_ThreeRank::Register() {
  engine::ComponentRegistry::Global().Register<Rank_ThreeRank>("Rank_ThreeRank",
                                                               [](engine::ComponentBinder<Rank_ThreeRank>&) {});
}

}  // namespace plumora
