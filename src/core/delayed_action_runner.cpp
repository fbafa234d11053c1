/*
 * Turns each delay request into a coroutine that waits and then calls the action, and starts it on
 * the current scheduler with this runner as owner. The shorter overloads forward with game time or
 * plain frames. Empty actions are dropped before a task is made, so the coroutines call theirs
 * unchecked.
 */
#include "core/delayed_action_runner.h"

#include <algorithm>

#include "engine/task/scheduler.h"
#include "engine/task/task.h"

namespace plumora {
namespace {

// The action is taken by value so that it lives in the coroutine's own frame until the wait ends.
engine::Task<> AfterSeconds(float delay, Realtime realtime, std::function<void()> action) {
  if (realtime == Realtime::Yes)
    co_await engine::Wait::RealSeconds(delay);
  else
    co_await engine::Wait::Seconds(delay);
  action();
}

engine::Task<> AfterFrames(int frames, AtEndOfFrame endOfFrame, std::function<void()> action) {
  // Each pass waits one frame, so 3 frames suspend three times.
  for (int i = 0; i < frames; ++i) {
    if (endOfFrame == AtEndOfFrame::Yes)
      co_await engine::Wait::EndOfFrame();
    else
      co_await engine::Wait::Frames(1);
  }
  action();
}

}  // namespace

void DelayedActionRunner::OnInit() {
  Node().SetDontDestroyOnLoad();
  Node().SetHiddenInHierarchy(true);
}

void DelayedActionRunner::DelayDoAction(float delay, std::function<void()> action) {
  DelayDoAction(delay, Realtime::No, std::move(action));
}

void DelayedActionRunner::DelayDoAction(float delay, Realtime realtime, std::function<void()> action) {
  if (!action) return;
  engine::TaskScheduler::Current().Start(AfterSeconds(std::max(delay, 0.0f), realtime, std::move(action)), this);
}

void DelayedActionRunner::DelayFrameDoAction(int frame, std::function<void()> action) {
  DelayFrameDoAction(frame, AtEndOfFrame::No, std::move(action));
}

void DelayedActionRunner::DelayFrameDoAction(int frame, AtEndOfFrame EndOfFrame, std::function<void()> action) {
  if (!action) return;
  if (frame <= 0) {
    action();
    return;
  }
  engine::TaskScheduler::Current().Start(AfterFrames(frame, EndOfFrame, std::move(action)), this);
}

}  // namespace plumora
