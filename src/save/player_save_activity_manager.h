#pragma once
// Daily check-in progress, and the shop skins whose new-skin marker the player has seen. It asks
// for the game-day check every frame, so the check-in's day turns while the game stays open.
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "core/scene_singleton.h"
#include "config/tavol_records.h"
#include "engine/json/json_record.h"
#include "save/saved_record.h"

namespace plumora {

struct PlayerSave_ActivityData {
  int dailyCheckInID = 0;   // the check-in cycle
  int dailyCheckInNum = 0;  // rewards collected in it so far
  bool dailyCheckIn_IsGetToday = false;
  std::vector<int> redPoint_WatermelonSkins;  // seen shop skins, in the order they were seen

  static constexpr auto JsonFields() {
    using D = PlayerSave_ActivityData;
    return std::tuple(engine::JsonMember("dailyCheckInID", &D::dailyCheckInID),
                      engine::JsonMember("dailyCheckInNum", &D::dailyCheckInNum),
                      engine::JsonMember("dailyCheckIn_IsGetToday", &D::dailyCheckIn_IsGetToday),
                      engine::JsonMember("redPoint_WatermelonSkins", &D::redPoint_WatermelonSkins));
  }
};

class PlayerSave_ActivityManager : public SceneSingleton<PlayerSave_ActivityManager> {
 public:
  static std::string_view TypeName() { return "PlayerSave_ActivityManager"; }
  static constexpr std::string_view saveName = "playerSave_ActivityData";

  PlayerSave_ActivityData& Data() { return record_.Get(); }
  void Save() { record_.Save(); }

  // A new cycle starts its count from 0; setting the current cycle again changes nothing.
  int dailyCheckInID() { return Data().dailyCheckInID; }
  void dailyCheckInID(int value);
  int dailyCheckInNum() { return Data().dailyCheckInNum; }
  void dailyCheckInNum(int value);
  bool dailyCheckIn_IsGetToday() { return Data().dailyCheckIn_IsGetToday; }
  void dailyCheckIn_IsGetToday(bool value);

  // Stores, before any manager runs, that the game day of the installed clock has begun and its
  // gift was collected; the rest of the player's records stay as they are. For runs that start a
  // game without a player at the menu (a replay being checked, the test harness).
  static void RecordTodaysGiftCollected();

  // The seen skin ids.
  const std::set<int>& GetRedpoints();
  // Marks a background or other shop skin as seen, saves and recounts the shop's markers. Fruit
  // skins carry no marker, and a skin already seen changes nothing (nothing is saved).
  void SetRedpoint(SkinType_Shop kind, int id);
  // Recounts the shop's two new-skin counters from the skin table and the seen ids.
  void RefreshRedPoint();

 private:
  void OnInit() override;
  void Update() override;

  SavedRecord<PlayerSave_ActivityData> record_{saveName};
  std::optional<std::set<int>> seen_;
};

}  // namespace plumora
