/*
 * Plays frames by hand and reads from a journal at which point of a frame each delayed action ran.
 * Actions are asked for through the runner, carried out when the scheduler resumes its tasks, and
 * dropped when the runner's node is destroyed.
 */
#include "core/delayed_action_runner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/task/scheduler.h"

namespace {

using engine::Time;
using plumora::AtEndOfFrame;
using plumora::DelayedActionRunner;
using plumora::Realtime;

class DelayedActionRunnerTest : public ::testing::Test {
 protected:
  // Time is global state, including the time scale one case sets to 0, so it is reset on both
  // sides of each case.
  DelayedActionRunnerTest() { Time::Reset(); }
  ~DelayedActionRunnerTest() override { Time::Reset(); }

  // One frame in the engine's order.
  void Frame() {
    Time::BeginFrame(1 / 60.0f);
    journal.push_back("update");
    scene.RunUpdate();
    // Ordinary waits resume between the two markers and end-of-frame waits after "late", so an
    // action's place in the journal tells which of the two ran it.
    scheduler.ResumeFrame();
    scene.RunLateUpdate();
    journal.push_back("late");
    scheduler.ResumeEndOfFrame();
    scene.FreeDestroyed();
  }
  std::function<void()> Note(std::string what) {
    return [this, what] { journal.push_back(what); };
  }

  engine::Scene scene;
  engine::TaskScheduler scheduler;
  engine::TaskScheduler::Scope scope{scheduler};
  // Declared after the scene and the scheduler's scope, because members are initialised in this
  // order and the runner's node lives in that scene.
  DelayedActionRunner& runner = DelayedActionRunner::Instance();
  std::vector<std::string> journal;
};

TEST_F(DelayedActionRunnerTest, RunnerHostIsHiddenAndKept) {
  engine::SceneNode& host = runner.Node();
  EXPECT_EQ(host.Name(), "[DelayedActionRunner]");
  EXPECT_TRUE(host.HiddenInHierarchy());
  EXPECT_TRUE(host.DontDestroyOnLoad());
}

// A negative delay is no error, but the action still waits for a frame instead of running inside
// the call. An empty action is accepted and leaves no trace.
TEST_F(DelayedActionRunnerTest, NegativeDelayWaitsForTheNextFrame) {
  runner.DelayDoAction(-1, Note("action"));
  runner.DelayDoAction(0, nullptr);
  EXPECT_TRUE(journal.empty());
  Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"update", "action", "late"}));
}

TEST_F(DelayedActionRunnerTest, RealTimeRunsWhileTheGameIsPaused) {
  Time::SetTimeScale(0);
  runner.DelayDoAction(0.5f, Note("game"));
  runner.DelayDoAction(0.5f, Realtime::Yes, Note("real"));
  // 40 frames of 1/60 s make about 0.67 s, enough for a delay of 0.5 s. At scale 0 the game's
  // clock stands still, so "game" runs only in the second batch.
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "real"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "game"), 0);
  Time::SetTimeScale(1);
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "game"), 1);
}

TEST_F(DelayedActionRunnerTest, FrameDelays) {
  // With zero or fewer frames the action runs within the call itself, even when the end of the
  // frame is asked for.
  runner.DelayFrameDoAction(0, Note("zero"));
  runner.DelayFrameDoAction(-3, AtEndOfFrame::Yes, Note("negative"));
  runner.DelayFrameDoAction(1, {});
  EXPECT_EQ(journal, (std::vector<std::string>{"zero", "negative"}));
  journal.clear();

  // Asked for between two frames: the end-of-frame wait ends after the next frame is drawn, the
  // plain wait when the next frame's tasks run.
  runner.DelayFrameDoAction(1, AtEndOfFrame::Yes, Note("end of frame"));
  runner.DelayFrameDoAction(1, Note("next frame"));
  runner.DelayFrameDoAction(2, Note("two frames"));
  Frame();
  Frame();
  // Nothing is due in the third frame; it shows that no action runs twice.
  Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"update", "next frame", "late", "end of frame", "update",
                                               "two frames", "late", "update", "late"}));
}

TEST_F(DelayedActionRunnerTest, PendingActionsDieWithTheRunner) {
  runner.DelayDoAction(0, Note("game"));
  runner.DelayFrameDoAction(1, Note("frame"));
  // Destroyed before any frame has run, so both kinds of wait are still pending. The second frame
  // would reveal an action that was merely late.
  scene.Destroy(runner.Node());
  Frame();
  Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"update", "late", "update", "late"}));
}

}  // namespace
