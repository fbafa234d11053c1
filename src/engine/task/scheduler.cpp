/*
 * Runs coroutine tasks on the frame loop. Start runs a task at once up to its first wait, where
 * Suspend stores the frame and the wait in the task's record; later passes find waits that are
 * over and Step the record again. Tasks end through Finish, which destroys the frame but leaves
 * the record in records_ until Compact can erase it with no pass or step under way. This delay
 * lets tasks start and stop one another while the list is being walked.
 */
#include "engine/task/scheduler.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/app/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// Game and real time are float sums of frame deltas, so twelve 1/60 s frames may add up to a hair
// under 0.2 s. Without this slack a 0.2 s wait would end a frame late in the fixed-step headless
// mode; 0.1 ms is far below any frame and far above the rounding of the sums.
constexpr float kTimeSlack = 1e-4f;

TaskScheduler* installed = nullptr;

std::string Describe(std::exception_ptr error) {
  try {
    // Rethrowing is the way to reach the object behind an exception_ptr.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}

void LogUnobserved(std::exception_ptr error) {
  Log::Error("Unobserved exception in a task: {}", Describe(error));
}

}  // namespace

void detail::TaskRecord::Suspend(std::coroutine_handle<> frame, WaitState state) {
  resume = frame;
  wait = std::move(state);
  // Turns a duration into a point in time: a 0.2 s wait begun at 3.0 ends at 3.2. FrameDeltas
  // stays a remainder that WaitIsOver counts down.
  if (wait.kind == WaitKind::GameTime) wait.target += Time::time();
  if (wait.kind == WaitKind::RealTime) wait.target += Time::unscaledTime();
}

void TaskHandle::Stop() {
  // The scheduler pointer is null once the scheduler has been destroyed, and stopping then does
  // nothing.
  if (auto record = record_.lock(); record && record->scheduler) record->scheduler->Stop(*record);
}

bool TaskHandle::IsRunning() const {
  auto record = record_.lock();
  return record && !record->finished && !record->stopRequested && !record->OwnerGone();
}

TaskScheduler::TaskScheduler() = default;

TaskScheduler::~TaskScheduler() {
  // A frame's destructors may start or stop other tasks; index so late additions are seen too.
  ++depth_;
  // The raised depth_ keeps Compact from erasing records under this loop when a destructor stops
  // or starts a task.
  for (size_t i = 0; i < records_.size(); ++i) Finish(*records_[i]);
  for (auto& record : records_) record->scheduler = nullptr;
}

TaskHandle TaskScheduler::Start(Task<> task, const Object* owner) {
  if (!task) {
    Report(std::make_exception_ptr(std::invalid_argument("TaskScheduler::Start was given an empty task")));
    return {};
  }
  if (owner && !owner->IsAlive()) return {};
  auto handle = task.Release();
  auto record = std::make_shared<detail::TaskRecord>();
  record->scheduler = this;
  record->top = handle;
  record->topPromise = &handle.promise();
  record->resume = handle;
  if (owner) record->owner = owner->LifeToken();
  // Must be set before Step, since the first co_await reaches Suspend through it.
  handle.promise().root = record.get();
  records_.push_back(record);
  ++live_;
  // The task may finish in here, so the returned handle can already be dead; the local shared_ptr
  // keeps the record valid through Compact.
  Step(*record);
  Compact();
  return TaskHandle(record);
}

void TaskScheduler::ResumeFrame() { RunPass(Pass::Frame); }
void TaskScheduler::ResumeEndOfFrame() { RunPass(Pass::EndOfFrame); }

void TaskScheduler::SetUnobservedErrorHandler(ErrorHandler handler) { onError_ = std::move(handler); }

TaskScheduler& TaskScheduler::Current() {
  static TaskScheduler fallback;
  return installed ? *installed : fallback;
}

// Scopes nest and must end in reverse order, as each puts back the scheduler it found.
TaskScheduler::Scope::Scope(TaskScheduler& scheduler) : previous_(std::exchange(installed, &scheduler)) {}
TaskScheduler::Scope::~Scope() { installed = previous_; }

void TaskScheduler::RunPass(Pass pass) {
  if (inPass_) {
    Report(std::make_exception_ptr(std::logic_error("a task pass was started from inside a task pass")));
    return;
  }
  inPass_ = true;
  // Tasks started during the pass are appended past `count` and wait for the next pass.
  const size_t count = records_.size();
  for (size_t i = 0; i < count; ++i) {
    // Refers to the record, not to the vector's slot, so it stays valid when a task started by
    // Step makes records_ grow.
    detail::TaskRecord& record = *records_[i];
    if (record.finished || record.running) continue;
    if (record.OwnerGone()) {
      Finish(record);
      continue;
    }
    const bool endOfFrame = record.wait.kind == detail::WaitKind::EndOfFrame;
    if (endOfFrame != (pass == Pass::EndOfFrame)) continue;
    // Asked once per Frame pass, because the check itself counts down Frames and FrameDeltas
    // waits.
    if (pass == Pass::Frame && !WaitIsOver(record)) continue;
    Step(record);
  }
  inPass_ = false;
  Compact();
}

double TaskScheduler::SecondsUntilNextResume() const {
  double soonest = std::numeric_limits<double>::infinity();
  for (const auto& record : records_) {
    if (record->finished || record->stopRequested || record->OwnerGone()) continue;
    const detail::WaitState& wait = record->wait;
    double left = 0;
    switch (wait.kind) {
      case detail::WaitKind::GameTime:
        // Game time stands still at scale 0, so such a wait sets no limit. Otherwise it is
        // converted to real seconds: 2 s left at scale 0.5 takes 4 s.
        if (Time::timeScale() <= 0) continue;
        left = (wait.target - Time::time()) / Time::timeScale();
        break;
      case detail::WaitKind::RealTime:
        left = wait.target - Time::unscaledTime();
        break;
      case detail::WaitKind::FrameDeltas:
        left = wait.target;
        break;
      default:
        // The other kinds have no known end and may be over at the next pass, so no later record
        // can lower the answer.
        return 0;
    }
    soonest = std::min(soonest, std::max(0.0, left));
  }
  return soonest;
}

bool TaskScheduler::WaitIsOver(detail::TaskRecord& record) {
  detail::WaitState& wait = record.wait;
  switch (wait.kind) {
    case detail::WaitKind::Frames:
      // The frame in which the wait began does not count: with sinceFrame 10 and frames 2, frame
      // 11 leaves 1 and frame 12 ends the wait.
      if (Time::frameCount() <= wait.sinceFrame) return false;
      return --wait.frames <= 0;
    case detail::WaitKind::GameTime:
      return Time::time() + kTimeSlack >= wait.target;
    case detail::WaitKind::RealTime:
      return Time::unscaledTime() + kTimeSlack >= wait.target;
    case detail::WaitKind::FrameDeltas:
      if (Time::frameCount() <= wait.sinceFrame) return false;
      wait.target -= Time::unscaledDeltaTime();
      return wait.target <= kTimeSlack;
    case detail::WaitKind::Until:
      if (!wait.until) {
        record.waitError = std::make_exception_ptr(std::invalid_argument("Wait::Until was given an empty predicate"));
        return true;
      }
      try {
        return wait.until();
      } catch (...) {
        // The wait ends with the error kept in the record, so a throwing predicate does not break
        // off the pass for the other tasks.
        record.waitError = std::current_exception();
        return true;
      }
    case detail::WaitKind::Pending:
      // Points into the Pending's shared state, which the awaiter inside the suspended frame keeps
      // alive.
      return *wait.done;
    case detail::WaitKind::None:
    case detail::WaitKind::EndOfFrame:
      return false;
  }
  return false;
}

void TaskScheduler::Step(detail::TaskRecord& record) {
  // Cleared before resuming, because the task sets its next wait from inside resume().
  record.wait = {};
  record.running = true;
  ++depth_;
  record.resume.resume();
  --depth_;
  record.running = false;
  if (record.top.done()) {
    // Copied out first: Finish destroys the frame, and the promise holding the error goes with it.
    std::exception_ptr error = record.topPromise->error;
    Finish(record);
    if (error) Report(error);
  } else if (record.stopRequested || record.OwnerGone()) {
    Finish(record);
  }
}

void TaskScheduler::Stop(detail::TaskRecord& record) {
  if (record.finished) return;
  if (record.running) {
    // A frame cannot be destroyed while it executes, so Step finishes the task once it suspends or
    // ends.
    record.stopRequested = true;
    return;
  }
  Finish(record);
  Compact();
}

void TaskScheduler::Finish(detail::TaskRecord& record) {
  if (record.finished) return;
  // Marked first: the frame's destructors may call back (a handle stopping its own task).
  record.finished = true;
  --live_;
  hasFinished_ = true;
  record.wait = {};
  record.owner.reset();
  std::exchange(record.top, {}).destroy();
}

void TaskScheduler::Report(std::exception_ptr error) {
  if (onError_)
    onError_(error);
  else
    LogUnobserved(error);
}

void TaskScheduler::Compact() {
  if (!hasFinished_ || inPass_ || depth_ > 0) return;
  hasFinished_ = false;
  // Dropping the record also makes the weak references in its handles expire.
  std::erase_if(records_, [](const auto& record) { return record->finished; });
}

}  // namespace engine
