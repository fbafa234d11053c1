#pragma once
// Internal to the task folder: the scheduler's record of one top-level task and of what it waits
// for. Awaiters fill in the wait; the scheduler checks it once per pass. A top-level task waits for
// one thing at a time (a child task waits on its parent's behalf), so one slot per task is enough
// and checking 10,000 waiting tasks touches no heap.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "engine/core/time.h"
#include "engine/scene/object.h"

namespace engine {

class TaskScheduler;

namespace detail {

class PromiseBase;

enum class WaitKind : unsigned char {
  None,        // running, or not started
  Frames,      // `frames` more ResumeFrame passes, in frames after `sinceFrame`
  GameTime,    // until Time::time() reaches `target`
  RealTime,    // until Time::unscaledTime() reaches `target`
  FrameDeltas, // until the unscaled deltas of the passes seen add up to `target` seconds
  EndOfFrame,  // the next ResumeEndOfFrame pass
  Until,       // until `until()` returns true, asked once per ResumeFrame pass
  Pending,     // until `*done`, checked once per ResumeFrame pass
};

struct WaitState {
  WaitState() = default;
  explicit WaitState(WaitKind kind, int frames = 0, float target = 0)
      : kind(kind), frames(frames), target(target), sinceFrame(Time::frameCount()) {}

  WaitKind kind = WaitKind::None;
  int frames = 0;
  float target = 0;
  // The frame the wait began in: frame-counted waits count the frames after it, so one frame
  // waited from an Update resumes in the next frame, not in the same frame's task pass.
  int64_t sinceFrame = 0;
  std::function<bool()> until;
  const bool* done = nullptr;
};

struct TaskRecord {
  TaskScheduler* scheduler = nullptr;
  std::coroutine_handle<> top;      // owned: destroying it destroys every child frame too
  PromiseBase* topPromise = nullptr;
  std::coroutine_handle<> resume;   // the innermost frame, the one that is suspended
  std::shared_ptr<detail::Life> owner;
  WaitState wait;
  std::exception_ptr waitError;     // thrown by an Until predicate, rethrown inside the task
  bool running = false;
  bool stopRequested = false;
  bool finished = false;

  bool OwnerGone() const { return owner && !owner->object; }
  // Called by an awaiter as its task suspends; seconds become a clock reading here, when the wait
  // actually begins, not when the awaiter was built.
  void Suspend(std::coroutine_handle<> frame, WaitState state);
};

}  // namespace detail
}  // namespace engine
