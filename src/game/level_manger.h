#pragma once
// The clock and merge counter of one game: set when a game starts, read when it ends.
#include <limits>
#include <string_view>

#include "core/scene_singleton.h"
#include "engine/core/clock.h"

namespace plumora {

class LevelManger : public SceneSingleton<LevelManger> {
 public:
  static std::string_view TypeName() { return "LevelManger"; }

  engine::UtcTime gameStartTime{};
  engine::UtcTime gameEndTime{};
  int mergeCount = 0;

  void StartGame(engine::UtcTime start, int merges);
  void EndGame();
  engine::UtcTime::duration GetGameTakesTime() const { return gameEndTime - gameStartTime; }
  // Stops at the largest int rather than wrapping to negative.
  void AddMergeCount() {
    if (mergeCount < std::numeric_limits<int>::max()) ++mergeCount;
  }

 private:
  void OnInit() override {}
};

}  // namespace plumora
