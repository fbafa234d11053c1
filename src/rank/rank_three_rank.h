#pragma once
// The strip of rows around the player on one board (the row above, the player, the row below) and
// the board's player count. It keeps the last neighbour reply and shows it for whichever period it
// is asked; SetData(type, true) and Regain fetch a fresh one first, and a fresh reply shows for the
// period asked for last. Without a reply the rows keep what they showed.
//
//   strip.SetData(RankType_Time::Mon, true);
#include <memory>
#include <optional>
#include <vector>

#include "engine/gui/text.h"
#include "engine/scene/component.h"
#include "engine/task/scheduler.h"
#include "engine/task/task.h"
#include "rank/rank_data.h"
#include "rank/rank_records.h"

namespace plumora {

class RankText;

class Rank_ThreeRank : public engine::Component {
 public:
  // The rows, top to bottom: the RankText children of this node, in child order.
  std::vector<engine::Ref<RankText>> rankTexts;
  // "txt_TodayPlayerCount" below this node; the count is not shown without one.
  engine::Ref<engine::Text> txt_TodayPlayerCount;
  std::shared_ptr<PersonalNeighborRankData> mPersonalNeighborData;

  // Shows the strip for `rankType`, fetching a reply first when `isregain` is set or none is kept.
  void SetData(RankType_Time rankType, bool isregain);
  // Fetches and keeps a fresh reply, shown once it is in if a period has been asked for.
  void Regain();

  // Whether a fetch or a SetData is still running.
  bool Busy() const { return running_.IsRunning(); }

  static void Register();

 private:
  void Awake() override;
  engine::Task<> SetDataRun(RankType_Time rankType, bool isregain);
  // The kept reply's rows and count for `rankType`.
  void Show(RankType_Time rankType);
  engine::Task<> RegainRun();
  engine::Task<> Fetch();

  engine::TaskHandle running_;
  // The period the strip was last asked to show.
  std::optional<RankType_Time> shown_;
};

}  // namespace plumora
