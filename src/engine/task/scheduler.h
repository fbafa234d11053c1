#pragma once
// Owns the running top-level tasks and resumes them at two points of the frame: ResumeFrame (the
// "resumed tasks" stage, after Update) and ResumeEndOfFrame (after rendering). Main thread only.
//
// A task started with an owner dies with it: once the owner is destroyed, the task's frame is
// destroyed at the next pass (or as soon as its current step returns) and it is never resumed
// again. An exception that escapes a top-level task goes to the unobserved-error handler, which
// logs it unless the game installs its own.
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/object.h"
#include "engine/task/task.h"
#include "engine/task/task_record.h"

namespace engine {

// A weak handle to a started task. It stays valid (and harmless) after the task ends.
class TaskHandle {
 public:
  TaskHandle() = default;

  // Destroys the task's frame; it never runs again. A task that stops itself from inside its own
  // step is destroyed when that step reaches its next wait.
  void Stop();
  bool IsRunning() const;

 private:
  friend class TaskScheduler;
  explicit TaskHandle(std::weak_ptr<detail::TaskRecord> record) : record_(std::move(record)) {}
  std::weak_ptr<detail::TaskRecord> record_;
};

class TaskScheduler {
 public:
  using ErrorHandler = std::function<void(std::exception_ptr)>;

  TaskScheduler();
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // Runs the task inside this call up to its first wait. An empty task, or an owner that is already
  // destroyed, starts nothing and returns a handle that is not running.
  TaskHandle Start(Task<> task, const Object* owner = nullptr);

  // Resumes every task whose wait is over (all waits but EndOfFrame). Tasks started or suspended
  // during a pass are looked at from the next pass on.
  void ResumeFrame();
  // Resumes the tasks waiting for Wait::EndOfFrame().
  void ResumeEndOfFrame();

  // An empty handler brings back the default, which logs the exception's message.
  void SetUnobservedErrorHandler(ErrorHandler handler);

  // Tasks started and not yet finished or stopped. A task whose owner died leaves the count at the
  // next pass, when its frame is destroyed.
  size_t Count() const { return live_; }

  // Seconds of real time before some task may go on: zero while a task waits for frames, the end
  // of a frame, a condition or a result, or is due already; infinity when none waits at all, or
  // all wait for game time that stands still. A loop with nothing else to do may sleep that long.
  double SecondsUntilNextResume() const;

  // The scheduler of the running engine or test. With none installed, a process-wide fallback is
  // returned so that a stray call starts a task instead of crashing.
  static TaskScheduler& Current();

  // Installs a scheduler as Current() for its lifetime and puts the previous one back afterwards.
  class Scope {
   public:
    explicit Scope(TaskScheduler& scheduler);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    TaskScheduler* previous_;
  };

 private:
  friend class TaskHandle;
  enum class Pass { Frame, EndOfFrame };

  void RunPass(Pass pass);
  bool WaitIsOver(detail::TaskRecord& record);
  void Step(detail::TaskRecord& record);
  void Stop(detail::TaskRecord& record);
  void Finish(detail::TaskRecord& record);
  void Report(std::exception_ptr error);
  void Compact();

  std::vector<std::shared_ptr<detail::TaskRecord>> records_;
  size_t live_ = 0;
  int depth_ = 0;  // task steps in progress (Start nests them)
  bool inPass_ = false;
  bool hasFinished_ = false;
  ErrorHandler onError_;
};

}  // namespace engine
