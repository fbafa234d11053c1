/*
 * Drives a TaskScheduler by hand, frame by frame, and checks when coroutine tasks resume, how they
 * end and when their frames are freed. Start runs a task up to its first wait; from then on
 * Time::BeginFrame has to move time on before ResumeFrame, and ResumeEndOfFrame closes the frame.
 * The test coroutines report through pointers to variables of the test, which must outlive the
 * task. Time is global, so the fixture resets it before and after each test.
 */
#include "engine/task/task.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/log.h"
#include "engine/core/time.h"
#include "engine/task/scheduler.h"

namespace engine {
namespace {

// Kill marks the owner destroyed while its memory stays valid, the second way an owner can go
// besides being deleted.
struct Owner : Object {
  void Kill() { MarkDestroyed(); }
};

// Sets a flag when the task frame holding it is destroyed, so a test sees cancellation free it.
struct FrameGuard {
  bool* destroyed;
  ~FrameGuard() { *destroyed = true; }
};

class TaskTest : public testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  void TearDown() override { Time::Reset(); }

  // One frame of the loop, as far as tasks see it.
  void Frame(float dt = 1 / 60.0f) {
    Time::BeginFrame(dt);
    scheduler.ResumeFrame();
    scheduler.ResumeEndOfFrame();
  }
  // Frames until `done`; how many it took, or -1 after `limit`.
  int FramesUntil(const bool& done, int limit = 1000) {
    // The flag is read after each frame, so one that is already set still costs a frame and gives
    // 1. It is taken by reference because a task changes it during Frame().
    for (int i = 1; i <= limit; ++i) {
      Frame();
      if (done) return i;
    }
    return -1;
  }

  TaskScheduler scheduler;
  // Makes this scheduler the one TaskScheduler::Current() returns, which Starter relies on.
  // Declared after the scheduler so that it is destroyed first.
  TaskScheduler::Scope scope{scheduler};
};

Task<> Script(std::vector<std::string>* log) {
  log->push_back("start");
  co_await Wait::Frames(1);
  log->push_back("frame");
  co_await Wait::EndOfFrame();
  log->push_back("end of frame");
  co_await Wait::Frames(2);
  log->push_back("two frames later");
}

TEST_F(TaskTest, FramesResumeInTheFramePassAndEndOfFrameAfterIt) {
  std::vector<std::string> log;
  scheduler.Start(Script(&log));
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));

  Time::BeginFrame(1 / 60.0f);
  scheduler.ResumeEndOfFrame();
  EXPECT_EQ(log.size(), 1u) << "a frame wait must not end in the end-of-frame pass";
  Time::BeginFrame(1 / 60.0f);
  scheduler.ResumeFrame();
  EXPECT_EQ(log.back(), "frame");
  Time::BeginFrame(1 / 60.0f);
  scheduler.ResumeFrame();
  EXPECT_EQ(log.back(), "frame") << "an end-of-frame wait must not end in a frame pass";
  scheduler.ResumeEndOfFrame();
  EXPECT_EQ(log.back(), "end of frame");

  // The two-frame wait began in the end-of-frame pass, so this frame is its first and the next one
  // ends it.
  Frame();
  EXPECT_EQ(log.back(), "end of frame");
  Frame();
  EXPECT_EQ(log.back(), "two frames later");
  EXPECT_EQ(scheduler.Count(), 0u);
}

// Takes a function that makes the wait, not the wait itself, so the wait is created inside the
// running task at the moment it is awaited.
Task<> WaitThenSet(std::function<detail::WaitAwaiter()> wait, bool* done) {
  co_await wait();
  *done = true;
}

struct ZeroWait {
  const char* name;
  std::function<detail::WaitAwaiter()> wait;
};

TEST_F(TaskTest, ZeroAndNegativeWaitsEndAtTheNextPassNotInsideTheCall) {
  const std::vector<ZeroWait> cases = {
      {"Frames(0)", [] { return Wait::Frames(0); }},
      {"Frames(-3)", [] { return Wait::Frames(-3); }},
      {"Seconds(0)", [] { return Wait::Seconds(0); }},
      {"Seconds(-1)", [] { return Wait::Seconds(-1); }},
      {"RealSeconds(0)", [] { return Wait::RealSeconds(0); }},
      {"Milliseconds(0)", [] { return Wait::Milliseconds(0); }},
      {"Until(true)", [] { return Wait::Until([] { return true; }); }},
  };
  for (const ZeroWait& c : cases) {
    bool done = false;
    scheduler.Start(WaitThenSet(c.wait, &done));
    // Even a wait that is already over suspends the task, so Start returns before the flag is set.
    EXPECT_FALSE(done) << c.name;
    Time::BeginFrame(1 / 60.0f);
    scheduler.ResumeFrame();
    EXPECT_TRUE(done) << c.name;
  }
}

TEST_F(TaskTest, GameSecondsStandStillAtTimeScaleZeroWhileRealTimeRuns) {
  bool game = false, real = false, ms = false;
  Time::SetTimeScale(0);
  scheduler.Start(WaitThenSet([] { return Wait::Seconds(0.5f); }, &game));
  scheduler.Start(WaitThenSet([] { return Wait::RealSeconds(0.5f); }, &real));
  scheduler.Start(WaitThenSet([] { return Wait::Milliseconds(500); }, &ms));

  // Half a second at 60 frames per second is 30 frames. The millisecond wait ends in the same
  // time, so it ignores the time scale too.
  EXPECT_EQ(FramesUntil(real), 30);
  EXPECT_TRUE(ms);
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_FALSE(game);

  Time::SetTimeScale(1);
  // None of the 90 frames at scale zero counted towards the game wait, so it still needs its full
  // 30.
  EXPECT_EQ(FramesUntil(game), 30);
}

TEST_F(TaskTest, FixedStepWaitsEndOnTheExactFrame) {
  // 0.2 s at 60 fps is twelve frames even though twelve float sixtieths fall a hair short.
  for (float start : {0.0f, 100.0f}) {
    // The first frame lasts 0 or 100 seconds, which moves the wait to a different start time,
    // where rounding falls differently.
    Frame(start);
    bool done = false;
    scheduler.Start(WaitThenSet([] { return Wait::Seconds(0.2f); }, &done));
    EXPECT_EQ(FramesUntil(done), 12) << "at game time " << start;
  }
  bool done = false;
  Time::SetTimeScale(2);
  scheduler.Start(WaitThenSet([] { return Wait::Seconds(0.2f); }, &done));
  // At double speed each frame adds 2/60 s of game time, so 0.2 s takes 6 frames.
  EXPECT_EQ(FramesUntil(done), 6);
}

// With frames at 0 the body has no suspension point on its path and runs to its end inside the
// parent's co_await.
Task<int> Doubled(int value, int frames) {
  if (frames > 0) co_await Wait::Frames(frames);
  co_return value * 2;
}

Task<int> Failing(bool* guardDestroyed) {
  // Destroyed when the exception leaves the body, so the flag shows that the child was unwound
  // before the parent handled the error.
  FrameGuard guard{guardDestroyed};
  co_await Wait::Frames(1);
  throw std::runtime_error("no reply");
}

Task<> Parent(int* sync, int* later, std::string* error, bool* childFreed) {
  *sync = co_await Doubled(4, 0);
  *later = co_await Doubled(21, 2);
  try {
    co_await Failing(childFreed);
  } catch (const std::runtime_error& e) {
    *error = e.what();
  }
}

TEST_F(TaskTest, AwaitingAChildGivesItsValueOrRethrowsItsException) {
  int sync = 0, later = 0;
  std::string error;
  bool childFreed = false;
  // Start runs through the first child and stops in the second, which needs two frames. The step
  // that stores 42 also starts Failing, whose one-frame wait puts the exception in the third
  // frame.
  scheduler.Start(Parent(&sync, &later, &error, &childFreed));
  EXPECT_EQ(sync, 8) << "a child without waits finishes inside the awaiting step";
  EXPECT_EQ(later, 0);
  Frame();
  EXPECT_EQ(later, 0);
  Frame();
  EXPECT_EQ(later, 42);
  EXPECT_EQ(error, "");
  Frame();
  EXPECT_EQ(error, "no reply");
  EXPECT_TRUE(childFreed);
  EXPECT_EQ(scheduler.Count(), 0u);
}

// Never ends by itself, so its guard can only go when something destroys the frame from outside.
// It counts once inside Start and once per frame after that.
Task<> Counting(int* steps, bool* freed) {
  FrameGuard guard{freed};
  for (;;) {
    ++*steps;
    co_await Wait::Frames(1);
  }
}

// Keeps one guard in the parent frame and one in the child, so a test can tell whether cancelling
// reaches the whole chain and not just the outer task.
Task<> InChild(int* steps, bool* parentFreed, bool* childFreed) {
  FrameGuard guard{parentFreed};
  co_await Counting(steps, childFreed);
}

TEST_F(TaskTest, DestroyedOwnerCancelsTheTaskAndFreesEveryFrame) {
  // Covers both ways an owner can die: deleted outright, or marked destroyed while the object
  // still exists.
  for (bool byDelete : {true, false}) {
    auto owner = std::make_unique<Owner>();
    int steps = 0;
    bool parentFreed = false, childFreed = false;
    TaskHandle handle = scheduler.Start(InChild(&steps, &parentFreed, &childFreed), owner.get());
    Frame();
    EXPECT_EQ(steps, 2);
    if (byDelete)
      owner.reset();
    else
      owner->Kill();
    // The handle must report the end right away, before any pass has run; that the frames are
    // freed is checked after the next passes.
    EXPECT_FALSE(handle.IsRunning());
    Frame();
    Frame();
    EXPECT_EQ(steps, 2) << "resumed after its owner died";
    EXPECT_TRUE(parentFreed);
    EXPECT_TRUE(childFreed);
    EXPECT_EQ(scheduler.Count(), 0u);
  }
}

// The owner dies in the middle of a step. That step still runs on to its co_await, but the second
// increment must not be reached.
Task<> KillsItsOwner(Owner* owner, int* steps) {
  ++*steps;
  owner->Kill();
  co_await Wait::Frames(1);
  ++*steps;
}

TEST_F(TaskTest, OwnerDestroyedByItsOwnTaskOrBeforeStartStopsIt) {
  Owner owner;
  int steps = 0;
  scheduler.Start(KillsItsOwner(&owner, &steps), &owner);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(scheduler.Count(), 0u) << "the frame goes as soon as the step returns";
  Frame();
  EXPECT_EQ(steps, 1);

  // The owner is still marked destroyed from above, so the body does not run at all and steps
  // keeps its 1.
  TaskHandle late = scheduler.Start(KillsItsOwner(&owner, &steps), &owner);
  EXPECT_EQ(steps, 1) << "a dead owner starts nothing";
  EXPECT_FALSE(late.IsRunning());
}

Task<> StopsItself(TaskHandle* self, int* steps) {
  ++*steps;
  // This wait is needed before self is used: the first step runs inside Start, before the caller
  // has assigned the returned handle.
  co_await Wait::Frames(1);
  ++*steps;
  self->Stop();
  ++*steps;  // the step still ends normally
  co_await Wait::Frames(1);
  ++*steps;
}

TEST_F(TaskTest, StopByHandle) {
  int steps = 0;
  bool parentFreed = false, childFreed = false;
  TaskHandle handle = scheduler.Start(InChild(&steps, &parentFreed, &childFreed));
  EXPECT_TRUE(handle.IsRunning());
  handle.Stop();
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(parentFreed && childFreed) << "stop destroys the frames at once";
  // Stopping a task that has already stopped does nothing.
  handle.Stop();
  Frame();
  EXPECT_EQ(steps, 1);

  TaskHandle self;
  int selfSteps = 0;
  self = scheduler.Start(StopsItself(&self, &selfSteps));
  Frame();
  // One step inside Start and two in this frame: Stop called from within lets the running step
  // finish, then the task is not resumed again.
  EXPECT_EQ(selfSteps, 3);
  Frame();
  EXPECT_EQ(selfSteps, 3);
  EXPECT_EQ(scheduler.Count(), 0u);

  // A default handle belongs to no task; asking and stopping must both work on it.
  EXPECT_FALSE(TaskHandle().IsRunning());
  TaskHandle().Stop();
}

// With 0 frames the exception escapes inside Start, otherwise inside a later frame pass; both
// paths must reach the handler.
Task<> Throws(int frames) {
  if (frames > 0) co_await Wait::Frames(frames);
  throw std::runtime_error("escaped " + std::to_string(frames));
}

TEST_F(TaskTest, EscapingExceptionsGoToTheUnobservedErrorHandler) {
  {
    // Without a handler set, the scheduler writes the exception to the error log.
    LogCapture log;
    scheduler.Start(Throws(0));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Unobserved exception in a task: escaped 0"));
  }
  std::vector<std::string> seen;
  scheduler.SetUnobservedErrorHandler([&](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      seen.push_back(e.what());
    }
  });
  scheduler.Start(Throws(0));
  EXPECT_EQ(seen, (std::vector<std::string>{"escaped 0"}));
  scheduler.Start(Throws(1));
  Frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"escaped 0", "escaped 1"}));
  scheduler.Start(Task<>{});
  EXPECT_EQ(seen.size(), 3u) << "an empty task is reported, not run";
  EXPECT_EQ(scheduler.Count(), 0u);
}

// Errors of the predicate surface at the co_await, so the task can catch them like those of a
// child.
Task<> Awaits(std::function<bool()> predicate, std::string* outcome) {
  try {
    co_await Wait::Until(std::move(predicate));
    *outcome = "true";
  } catch (const std::exception& e) {
    *outcome = e.what();
  }
}

TEST_F(TaskTest, UntilAsksOncePerFrameAndItsErrorsEndUpInTheTask) {
  int asked = 0;
  bool ready = false;
  std::string outcome;
  scheduler.Start(Awaits([&] { ++asked; return ready; }, &outcome));
  Frame();
  Frame();
  // Two frames, two questions: Start itself does not call the predicate.
  EXPECT_EQ(asked, 2);
  ready = true;
  Frame();
  EXPECT_EQ(outcome, "true");

  scheduler.Start(Awaits([]() -> bool { throw std::runtime_error("bad predicate"); }, &outcome));
  Frame();
  EXPECT_EQ(outcome, "bad predicate");
  // An empty function is not refused when the wait is made; it too becomes an exception in the
  // task, at the next pass.
  scheduler.Start(Awaits({}, &outcome));
  Frame();
  EXPECT_EQ(outcome, "Wait::Until was given an empty predicate");
}

// A frame wait begun inside a frame (from an Update, a click) ends in the next frame, as in the
// engines the game was written for; ending in the same frame's task pass would skip a frame.
TEST_F(TaskTest, FrameWaitsBegunDuringAFrameCountFromTheNextFrame) {
  for (int frames : {1, 3}) {
    bool done = false;
    Time::BeginFrame(1 / 60.0f);  // the frame whose Update starts the task
    // Started after BeginFrame, unlike in most tests here, so this frame's own pass must not count
    // towards the wait.
    scheduler.Start(WaitThenSet([frames] { return Wait::Frames(frames); }, &done));
    scheduler.ResumeFrame();
    EXPECT_FALSE(done) << frames;
    scheduler.ResumeEndOfFrame();
    EXPECT_EQ(FramesUntil(done), frames);
  }
}

// Calls Start from inside a frame pass, while the scheduler is busy resuming tasks.
Task<> Starter(std::vector<std::string>* log) {
  co_await Wait::Frames(1);
  TaskScheduler::Current().Start(Script(log));
}

// How long a frame loop with nothing on screen to change may sleep before some task goes on.
TEST_F(TaskTest, SecondsUntilNextResumeIsTheSoonestTimedWaitAndZeroForAnyOtherWait) {
  bool done = false;
  EXPECT_EQ(scheduler.SecondsUntilNextResume(), std::numeric_limits<double>::infinity()) << "no task";

  Time::SetTimeScale(0);
  TaskHandle game = scheduler.Start(WaitThenSet([] { return Wait::Seconds(2); }, &done));
  EXPECT_EQ(scheduler.SecondsUntilNextResume(), std::numeric_limits<double>::infinity())
      << "game time stands still";
  Time::SetTimeScale(0.5f);
  // Two game seconds at half speed take four real ones.
  EXPECT_NEAR(scheduler.SecondsUntilNextResume(), 4, 1e-4) << "game time at half speed";

  TaskHandle real = scheduler.Start(WaitThenSet([] { return Wait::RealSeconds(1); }, &done));
  TaskHandle deltas = scheduler.Start(WaitThenSet([] { return Wait::Milliseconds(1500); }, &done));
  EXPECT_NEAR(scheduler.SecondsUntilNextResume(), 1, 1e-4) << "the soonest of three";
  Frame(0.25f);
  EXPECT_NEAR(scheduler.SecondsUntilNextResume(), 0.75, 1e-4) << "after a quarter second";
  Frame(0.75f);
  EXPECT_FALSE(real.IsRunning());
  // The real-time wait has ended. The millisecond wait has 1.5 - 1 = 0.5 s left, less than the
  // game wait's 3 s.
  EXPECT_NEAR(scheduler.SecondsUntilNextResume(), 0.5, 1e-4) << "the frame deltas left";
  deltas.Stop();
  // One real second at half speed used 0.5 of the 2 game seconds; the remaining 1.5 take 3 real
  // seconds.
  EXPECT_NEAR(scheduler.SecondsUntilNextResume(), 3, 1e-4) << "a stopped task waits for nothing";

  struct Case {
    const char* wait;
    std::function<detail::WaitAwaiter()> make;
  };
  const Case others[] = {
      {"frames", [] { return Wait::Frames(100); }},
      {"end of frame", [] { return Wait::EndOfFrame(); }},
      {"a condition", [] { return Wait::Until([] { return false; }); }},
  };
  // Frame counts, end of frame and conditions have to be looked at every frame, so each brings the
  // answer to 0 although the game wait alone would allow 3 seconds.
  for (const Case& c : others) {
    TaskHandle other = scheduler.Start(WaitThenSet(c.make, &done));
    EXPECT_EQ(scheduler.SecondsUntilNextResume(), 0) << c.wait;
    other.Stop();
  }
  game.Stop();
  Time::SetTimeScale(1);
}

TEST_F(TaskTest, TaskStartedDuringAPassWaitsForTheNextPass) {
  std::vector<std::string> log;
  scheduler.Start(Starter(&log));
  Time::BeginFrame(1 / 60.0f);
  scheduler.ResumeFrame();
  // The inner task runs its first step inside the nested Start, but its one-frame wait must not
  // end in the pass that started it.
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
  Time::BeginFrame(1 / 60.0f);
  scheduler.ResumeFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"start", "frame"}));
}

TEST(TaskSchedulerTest, DestroyingTheSchedulerFreesItsTasksAndCurrentFallsBack) {
  // Taken while no scope is active, so it is the scheduler that Current() gives by default and
  // must give again afterwards.
  TaskScheduler& fallback = TaskScheduler::Current();
  int steps = 0;
  bool freed[3] = {};
  {
    TaskScheduler scheduler;
    TaskScheduler::Scope scope(scheduler);
    EXPECT_EQ(&TaskScheduler::Current(), &scheduler);
    // These tasks never end on their own, so only the scheduler's destructor can set the flags,
    // which are declared outside the block to outlive it.
    for (bool& flag : freed) scheduler.Start(Counting(&steps, &flag));
    EXPECT_EQ(scheduler.Count(), 3u);
  }
  EXPECT_EQ(&TaskScheduler::Current(), &fallback);
  EXPECT_TRUE(freed[0] && freed[1] && freed[2]);
}

}  // namespace
}  // namespace engine
