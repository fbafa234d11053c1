#pragma once
// "Watch your best game": the best endless game's recording plays in a run of its own (the game's
// program with --replay, on a store of its own in memory), while this window is hidden as if the
// game had gone to the background; once the viewing ends, the window comes back where the player
// left it. Nothing the replay does reaches this run or the player's data.
#include <optional>

#include "core/scene_singleton.h"
#include "engine/platform/game_run.h"

namespace plumora {

class BestGameViewing : public SceneSingleton<BestGameViewing> {
 public:
  static std::string_view TypeName() { return "BestGameViewing"; }

  // Whether there is a best endless game this build can play, and a way to show it here.
  static bool Available();
  // Starts the viewing; false (logged) when there is nothing to watch or it could not start.
  bool Watch();
  bool Watching() const { return viewing_.has_value(); }

 private:
  void OnInit() override {}
  void Update() override;
  void Back();

  std::optional<engine::GameRun> viewing_;
};

}  // namespace plumora
