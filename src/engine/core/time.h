#pragma once
// Frame time as the game sees it. The frame loop advances it once per frame; the headless mode
// advances a fixed 1/60 s so a run is repeatable. Game time is scaled by `timeScale` (0 pauses
// game-time waits and tweens); real time is not.
#include <chrono>
#include <cstdint>

namespace engine {

class Time {
 public:
  static float deltaTime() { return state().deltaTime; }
  static float unscaledDeltaTime() { return state().unscaledDeltaTime; }
  static float time() { return state().time; }
  static float unscaledTime() { return state().unscaledTime; }
  static float realtimeSinceStartup() { return state().unscaledTime; }
  static int64_t frameCount() { return state().frameCount; }
  static float timeScale() { return state().timeScale; }
  static void SetTimeScale(float scale) { state().timeScale = scale < 0 ? 0 : scale; }

  // Starts a new frame that lasted `unscaledDelta` seconds of real time.
  static void BeginFrame(float unscaledDelta) {
    State& s = state();
    s.unscaledDeltaTime = unscaledDelta;
    s.deltaTime = unscaledDelta * s.timeScale;
    s.time += s.deltaTime;
    s.unscaledTime += unscaledDelta;
    ++s.frameCount;
  }
  // Back to the first frame; the harness and tests call this between runs.
  static void Reset() { state() = State{}; }

  struct State {
    float deltaTime = 0, unscaledDeltaTime = 0, time = 0, unscaledTime = 0, timeScale = 1;
    int64_t frameCount = 0;
  };
  // The clocks as they stand, and back to such a moment: a replay resumes the game's clocks where
  // the recorded game began, so every timer rounds as it did.
  static State Snapshot() { return state(); }
  static void Restore(const State& at) { state() = at; }

 private:
  static State& state() {
    static State s;
    return s;
  }
};

}  // namespace engine
