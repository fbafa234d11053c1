#pragma once
// The daily refresh record: a new game day of the game's calendar begins at 15:00 UTC. The start-up
// runs the check, and the check-in's record asks for it every frame after that; the daily check-in
// listens to it.
#include <chrono>
#include <string_view>

#include "core/scene_singleton.h"
#include "engine/core/action.h"
#include "engine/core/clock.h"
#include "engine/core/game_calendar.h"
#include "engine/json/json_record.h"
#include "save/saved_record.h"

namespace plumora {

// The first game-day boundary after `now`: today's 15:00 UTC, or tomorrow's once that has come.
using engine::NextGameDayStart;

struct PlayerSaveHelperData {
  // The moment (UTC) at or after which the next game day begins.
  engine::UtcTime refresh_Daily{std::chrono::sys_days{std::chrono::year{1980} / 1 / 1}};

  static constexpr auto JsonFields() {
    return std::tuple(engine::JsonMember("refresh_Daily", &PlayerSaveHelperData::refresh_Daily));
  }
};

class PlayerSaveHelper : public SceneSingleton<PlayerSaveHelper> {
 public:
  static std::string_view TypeName() { return "PlayerSaveHelper"; }
  static constexpr std::string_view saveName = "playerSaveHelper";
  // The time of day (UTC) a game day begins; only its hour counts.
  static constexpr std::chrono::hours refreshTime = std::chrono::days{1} - engine::kGameCalendarOffset;

  PlayerSaveHelperData& Data() { return record_.Get(); }
  void Save() { record_.Save(); }

  // When a new game day has begun: moves refresh_Daily to the next boundary, raises
  // onRefresh_Daily, then saves.
  void RefreshAndSentAction();

  engine::Action<> onRefresh_Daily;

 private:
  // Nothing at start: the check waits for the start-up sequence to ask for it.
  void OnInit() override {}

  SavedRecord<PlayerSaveHelperData> record_{saveName};
};

}  // namespace plumora
