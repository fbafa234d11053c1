#pragma once
// Countdowns driven by their owner: the owner keeps one in a field and calls Update() once per
// frame from its own Update. They count in scaled game time, so they stand still while the game's
// time scale is 0. Arithmetic is in 32-bit floats on purpose: the frame in which a countdown
// fires follows from it (0.4 s at 0.1 s per frame fires on the sixth update).
#include <functional>

namespace plumora {

class Timer_Stopwatch {
 public:
  explicit Timer_Stopwatch(float length) : time(length) {}

  // Counts down from the full length again.
  void Restart();
  // Halts without calling onFinish; the remaining time is kept.
  void Stop();
  // Fires onFinish in the first update that finds the remaining time below zero, then stops; the
  // frame's time is taken off after that, also from a countdown the callback restarted.
  void Update();

  const float time;   // the full length, seconds
  float timer = 0;    // the remaining time, seconds
  std::function<void()> onFinish;
  bool isRun = false;
};

enum class TriggerActionEnd { No, Yes };

class GUpdater {
 public:
  // Runs from construction on, with nothing left, so it ends on its second update unless
  // restarted first.
  GUpdater(float length, std::function<void()> actionStart, std::function<void()> actionEnd)
      : time(length), action_Start(std::move(actionStart)), action_End(std::move(actionEnd)) {}

  void Restart();
  void TurnOff(TriggerActionEnd isTriggerAction_End);
  // As Timer_Stopwatch::Update, except that expiry leaves the remaining time as it is.
  void Update();

  const float time;
  float timer = 0;
  bool isRun = true;
  std::function<void()> action_Start;
  std::function<void()> action_End;
};

}  // namespace plumora
