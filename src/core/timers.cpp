/*
 * Each update tests the remaining time against zero first and takes the frame's time off last, so
 * a countdown that runs out in one frame ends in the next.
 */
#include "core/timers.h"

#include "engine/core/time.h"

namespace plumora {

void Timer_Stopwatch::Restart() {
  isRun = true;
  timer = time;
}

void Timer_Stopwatch::Stop() { isRun = false; }

void Timer_Stopwatch::Update() {
  if (!isRun) return;
  if (timer < 0) {
    isRun = false;
    timer = 0;
    // isRun is cleared before this call, so a callback that calls Restart leaves the countdown
    // running.
    if (onFinish) onFinish();
  }
  timer -= engine::Time::deltaTime();
}

void GUpdater::Restart() {
  isRun = true;
  timer = time;
  if (action_Start) action_Start();
}

void GUpdater::TurnOff(TriggerActionEnd isTriggerAction_End) {
  timer = 0;
  isRun = false;
  if (isTriggerAction_End == TriggerActionEnd::Yes && action_End) action_End();
}

void GUpdater::Update() {
  if (!isRun) return;
  if (timer < 0) {
    isRun = false;
    if (action_End) action_End();
  }
  timer -= engine::Time::deltaTime();
}

}  // namespace plumora
