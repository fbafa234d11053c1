#pragma once
// How an awaiter hands the running task to its scheduler. A task always suspends on its innermost
// coroutine (the leaf: a child task it awaits, or the task itself); the scheduler resumes that leaf
// when the wait is over, and the chain of awaiting parents continues from there on its own.
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

namespace engine::detail {

struct TaskRecord;

enum class WaitKind { Frames, GameSeconds, RealSeconds, EndOfFrame, Until, Wake };

struct WaitRequest {
  WaitKind kind = WaitKind::Frames;
  // Frames to wait for WaitKind::Frames, seconds for the two clocks.
  double amount = 0;
  std::function<bool()> until;
};

// Parks the task that is running now until `request` is met. False when no scheduler task is
// running (the awaiter was reached from somewhere the scheduler cannot resume), so the caller must
// not suspend.
bool ParkRunningTask(std::coroutine_handle<> leaf, WaitRequest request);

// Wakes a task parked by ParkRunningTaskUntilWoken: it resumes at the next frame pass. Waking a task
// that has finished or was cancelled does nothing, so producers never need to know.
class TaskWaker {
 public:
  void Wake() const;

 private:
  friend std::optional<TaskWaker> ParkRunningTaskUntilWoken(std::coroutine_handle<> leaf);
  explicit TaskWaker(std::weak_ptr<TaskRecord> record) : record_(std::move(record)) {}
  std::weak_ptr<TaskRecord> record_;
};

// Parks the running task until the returned waker is woken; empty when no task is running.
std::optional<TaskWaker> ParkRunningTaskUntilWoken(std::coroutine_handle<> leaf);

}  // namespace engine::detail
