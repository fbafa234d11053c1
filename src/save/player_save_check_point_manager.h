#pragma once
// A level game left midway (the game sent to the background, or Home from the pause panel), kept
// apart from the saved endless board so that neither mode ever touches the other's game. It is
// resumed only by the same level; any other level, a restart and the end of the game clear it.
#include <string_view>
#include <vector>

#include "core/scene_singleton.h"
#include "engine/json/json_record.h"
#include "save/player_save_level_manager.h"
#include "save/saved_record.h"

namespace plumora {

struct PlayerSave_CheckPointData {
  int checkPoint = 0;  // 0: no level game is saved
  int step = 0;
  std::vector<int> goalCounts;  // the open count of each goal, in display order
  int curMaxLevel = 5;
  float gameSeconds = 0;
  PlayerSave_LevelData board;

  static constexpr auto JsonFields() {
    using D = PlayerSave_CheckPointData;
    return std::tuple(engine::JsonMember("checkPoint", &D::checkPoint), engine::JsonMember("step", &D::step),
                      engine::JsonMember("goalCounts", &D::goalCounts),
                      engine::JsonMember("curMaxLevel", &D::curMaxLevel),
                      engine::JsonMember("gameSeconds", &D::gameSeconds), engine::JsonMember("board", &D::board));
  }
};

class PlayerSave_CheckPointManager : public SceneSingleton<PlayerSave_CheckPointManager> {
 public:
  static std::string_view TypeName() { return "PlayerSave_CheckPointManager"; }
  static constexpr std::string_view saveName = "playerSave_CheckPointData";

  const PlayerSave_CheckPointData& data() { return record_.Get(); }
  // The saved game of `checkPoint`; null when none is saved for it.
  const PlayerSave_CheckPointData* SavedGameOf(int checkPoint);
  void SaveGame(PlayerSave_CheckPointData game);
  void Clean();

 private:
  void OnInit() override {}

  // A level game whose board cannot be real is refused like the endless one.
  static std::string Check(const PlayerSave_CheckPointData& game);

  SavedRecord<PlayerSave_CheckPointData> record_{saveName, &Check};
};

}  // namespace plumora
