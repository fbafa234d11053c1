#pragma once
// The personal score lists: the best ten scores of the game day, of the month and of all time,
// and the best ranks reached on the three boards. The day turns at 15:00 UTC, the month at
// midnight of the 1st in UTC+9; both are checked every frame, so the lists reset while the game
// is open.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "core/scene_singleton.h"
#include "engine/core/action.h"
#include "engine/core/clock.h"
#include "engine/core/game_calendar.h"
#include "engine/json/json_record.h"
#include "save/player_save_helper.h"
#include "save/saved_record.h"

namespace plumora {

// The first month boundary after `now`: midnight of the next 1st in UTC+9, in UTC.
using engine::NextMonthStart;

struct PlayerSave_ScoreData {
  static constexpr engine::UtcTime kNever{std::chrono::sys_days{std::chrono::year{1980} / 1 / 1}};

  engine::UtcTime nextRefeshRankTime_Daily_Personal_UTC = kNever;
  // Kept for older saves; the monthly refresh uses the _Fix time below.
  engine::UtcTime nextRefeshRankTime_Month_Personal_UTC = kNever;
  engine::UtcTime nextRefeshRankTime_Month_Personal_UTC_Fix = kNever;
  // Scores as decimal text, highest first, at most ten (an older save may hold more).
  std::vector<std::string> rankData_Daily_Personal;
  std::vector<std::string> rankData_Month_Personal;
  std::vector<std::string> rankData_All_Personal;
  // Best rank reached on each board; -1 for none.
  int rankNum_Daily = -1;
  int rankNum_Month = -1;
  int rankNum_History = -1;

  static constexpr auto JsonFields() {
    using D = PlayerSave_ScoreData;
    return std::tuple(
        engine::JsonMember("nextRefeshRankTime_Daily_Personal_UTC", &D::nextRefeshRankTime_Daily_Personal_UTC),
        engine::JsonMember("nextRefeshRankTime_Month_Personal_UTC", &D::nextRefeshRankTime_Month_Personal_UTC),
        engine::JsonMember("nextRefeshRankTime_Month_Personal_UTC_Fix", &D::nextRefeshRankTime_Month_Personal_UTC_Fix),
        engine::JsonMember("rankData_Daily_Personal", &D::rankData_Daily_Personal),
        engine::JsonMember("rankData_Month_Personal", &D::rankData_Month_Personal),
        engine::JsonMember("rankData_All_Personal", &D::rankData_All_Personal),
        engine::JsonMember("rankNum_Daily", &D::rankNum_Daily), engine::JsonMember("rankNum_Month", &D::rankNum_Month),
        engine::JsonMember("rankNum_History", &D::rankNum_History));
  }
};

struct RankNum {
  int daily = -1;
  int month = -1;
  int history = -1;
  bool operator==(const RankNum&) const = default;
};

class PlayerSave_ScoreManager : public SceneSingleton<PlayerSave_ScoreManager> {
 public:
  static std::string_view TypeName() { return "PlayerSave_ScoreManager"; }
  static constexpr std::string_view saveName = "playerData";
  static constexpr std::chrono::hours refreshTime = PlayerSaveHelper::refreshTime;
  // How many scores each personal list keeps.
  static constexpr size_t kListLength = 10;

  PlayerSave_ScoreData& data() { return record_.Get(); }
  void Save() { record_.Save(); }

  // Empties the daily list at a new game day (raising onRefresh_Daily) and the monthly list at a
  // new month; each resets its best rank and saves.
  void RefreshAndSendAction();
  // Enters a finished game's score into the three lists. Below ten entries it is added (equal
  // scores too); a full list drops its lowest entry for a higher score. Raises onSaveScoreChange
  // when a list changed; saves in every case.
  void AddScore(int score);

  // From now to the next refresh; negative once it is due.
  std::chrono::seconds GetRefeshRankRemainingTime_Daily();
  std::chrono::seconds GetRefeshRankRemainingTime_Month();

  // Each stored rank takes its new value when that is better (smaller), or when none is stored.
  void SetRankNum(int day, int month, int history);
  RankNum GetRankNum();

  engine::Action<> onRefresh_Daily;
  engine::Action<> onRefreshTime;
  engine::Action<> onSaveScoreChange;

 private:
  void OnInit() override {}
  void Update() override;

  SavedRecord<PlayerSave_ScoreData> record_{saveName};
};

}  // namespace plumora
