#pragma once
// Runs an action later: after some seconds of game time or of real time, or after some frames.
// The waits are tasks owned by the runner's host, which lives for the whole run.
#include <functional>
#include <string_view>

#include "core/scene_singleton.h"

namespace plumora {

// Real time keeps running while the game's time scale is 0 (a paused game); game time does not.
enum class Realtime { No, Yes };
// A frame wait ends either after that frame has been drawn, or when the next frame's tasks run.
enum class AtEndOfFrame { No, Yes };

class DelayedActionRunner : public SceneSingleton<DelayedActionRunner> {
 public:
  static std::string_view TypeName() { return "DelayedActionRunner"; }

  // Waits max(delay, 0) seconds, then runs `action`. Even a zero wait ends at a later frame, never
  // inside this call. An empty action starts nothing.
  void DelayDoAction(float delay, std::function<void()> action);
  void DelayDoAction(float delay, Realtime realtime, std::function<void()> action);

  // Waits `frame` frames, then runs `action`; with 0 or fewer frames it runs inside this call.
  void DelayFrameDoAction(int frame, std::function<void()> action);
  void DelayFrameDoAction(int frame, AtEndOfFrame EndOfFrame, std::function<void()> action);

 private:
  void OnInit() override;
};

}  // namespace plumora
