#pragma once
// The saved endless board: written when a game is left midway and restored by the next game
// start. An empty piece list means there is no saved game.
#include <string_view>
#include <vector>

#include "core/scene_singleton.h"
#include "engine/core/clock.h"
#include "engine/json/json_record.h"
#include "save/fruit_data.h"
#include "save/saved_record.h"

namespace plumora {

struct PlayerSave_LevelData {
  int lastScore = 0;
  int nowWatermelonLevel = 1;
  int nextWatermelonLevel = 1;
  std::vector<FruitData> fruitDatas;
  engine::UtcTime lastGameStartTime = engine::kMinJsonDate;
  int lastGameMergeCount = 0;

  static constexpr auto JsonFields() {
    using D = PlayerSave_LevelData;
    return std::tuple(engine::JsonMember("lastScore", &D::lastScore),
                      engine::JsonMember("nowWatermelonLevel", &D::nowWatermelonLevel),
                      engine::JsonMember("nextWatermelonLevel", &D::nextWatermelonLevel),
                      engine::JsonMember("fruitDatas", &D::fruitDatas),
                      engine::JsonMember("lastGameStartTime", &D::lastGameStartTime),
                      engine::JsonMember("lastGameMergeCount", &D::lastGameMergeCount));
  }
};

class PlayerSave_LevelManager : public SceneSingleton<PlayerSave_LevelManager> {
 public:
  static std::string_view TypeName() { return "PlayerSave_LevelManager"; }
  static constexpr std::string_view saveName = "playerSave_LevelData";

  PlayerSave_LevelData& data() { return record_.Get(); }
  void Save() { record_.Save(); }

  // Stores the whole board (the list is taken over, not copied) and saves.
  void SaveChallengeLevelData(int lastScore, int nowWatermelonLevel, int nextWatermelonLevel,
                              std::vector<FruitData> fruitDatas, engine::UtcTime lastGameStartTime,
                              int lastGameMergeCount);
  // No saved game any more: score 0 and no pieces. The two levels, the start time and the merge
  // count keep their values.
  void CleanChallengeLevelData();

 private:
  void OnInit() override {}

  static std::string Check(const PlayerSave_LevelData& board);

  SavedRecord<PlayerSave_LevelData> record_{saveName, &Check};
};

}  // namespace plumora
