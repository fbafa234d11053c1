#pragma once
// What a task can wait for. Every wait suspends, even one of zero frames or seconds, and ends at a
// later pass of the scheduler: ResumeFrame for all of them except EndOfFrame, which ends at the next
// ResumeEndOfFrame (after rendering). Frame-counted waits count frames by Time::frameCount(), so one
// frame waited from an Update ends in the next frame, not in the same frame's task pass.
//
//   co_await Wait::Frames(1);           // the ResumeFrame pass of the next frame (n <= 0 counts as 1)
//   co_await Wait::Seconds(0.2f);       // game time: stands still while Time::timeScale() is 0
//   co_await Wait::RealSeconds(1.0f);   // unscaled time since start-up
//   co_await Wait::Milliseconds(500);   // unscaled deltas of the frames after the current one
//   co_await Wait::EndOfFrame();
//   co_await Wait::Until([&] { return ready; });
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

#include "engine/task/task_record.h"

namespace engine {
namespace detail {

class [[nodiscard]] WaitAwaiter {
 public:
  explicit WaitAwaiter(WaitState state) : state_(std::move(state)) {}
  explicit WaitAwaiter(std::function<bool()> until) : state_(WaitKind::Until) {
    state_.until = std::move(until);
  }

  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> frame) {
    record_ = frame.promise().root;
    record_->Suspend(frame, std::move(state_));
  }
  void await_resume() const {
    if (record_ && record_->waitError) std::rethrow_exception(std::exchange(record_->waitError, {}));
  }

 private:
  WaitState state_;
  TaskRecord* record_ = nullptr;
};

}  // namespace detail

namespace Wait {

inline detail::WaitAwaiter Frames(int n) {
  return detail::WaitAwaiter(detail::WaitState(detail::WaitKind::Frames, n < 1 ? 1 : n));
}
inline detail::WaitAwaiter Seconds(float seconds) {
  return detail::WaitAwaiter(detail::WaitState(detail::WaitKind::GameTime, 0, seconds));
}
inline detail::WaitAwaiter RealSeconds(float seconds) {
  return detail::WaitAwaiter(detail::WaitState(detail::WaitKind::RealTime, 0, seconds));
}
inline detail::WaitAwaiter Milliseconds(int ms) {
  return detail::WaitAwaiter(detail::WaitState(detail::WaitKind::FrameDeltas, 0, ms / 1000.0f));
}
inline detail::WaitAwaiter EndOfFrame() {
  return detail::WaitAwaiter(detail::WaitState(detail::WaitKind::EndOfFrame));
}
// An empty predicate is a bug of the caller: the wait throws std::invalid_argument inside the task.
inline detail::WaitAwaiter Until(std::function<bool()> predicate) {
  return detail::WaitAwaiter(std::move(predicate));
}

}  // namespace Wait
}  // namespace engine
