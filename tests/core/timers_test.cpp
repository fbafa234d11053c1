/*
 * Drives two countdown timers through frames of 0.1 s and checks when their callbacks run and how
 * much time is left. The step comes from the global Time, so the fixture resets it around each
 * test and begins one frame; every Update call then uses that same step. Expected rests are
 * written as repeated float subtractions, to carry the same rounding as the timer.
 */
#include "core/timers.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/time.h"
#include "support/case_names.h"

namespace {

using engine::Time;
using plumora::GUpdater;
using plumora::Timer_Stopwatch;
using plumora::TriggerActionEnd;

class TimersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Time::BeginFrame(0.1f);  // every update below sees dt = 0.1 s
  }
  void TearDown() override { Time::Reset(); }
};

TEST_F(TimersTest, StopwatchFiresOnTheSixthUpdateInFloat32) {
  Timer_Stopwatch sw(0.4f);
  int fired = 0;
  sw.onFinish = [&] { ++fired; };
  sw.Restart();
  for (int i = 0; i < 4; ++i) sw.Update();
  EXPECT_GT(sw.timer, 0.0f);  // 0.4 - 4 * 0.1 leaves a tiny positive rest in float32
  EXPECT_LT(sw.timer, 1e-6f);
  sw.Update();
  EXPECT_LT(sw.timer, 0.0f);
  // Expiry is tested before the step is subtracted: the fifth update takes the timer below zero,
  // and only the sixth finds it there and fires.
  EXPECT_EQ(fired, 0);
  sw.Update();
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(sw.isRun);
  EXPECT_FLOAT_EQ(sw.timer, -0.1f);  // reset to 0, then this frame's time taken off
  sw.Update();
  EXPECT_EQ(fired, 1);
}

// Scripts: R Restart, S Stop, U Update, N set the remaining time below zero by hand.
struct StopwatchCase {
  const char* name;
  const char* script;
  // Makes the callback call Restart while Update is still running.
  bool restartOnFinish;
  int fired;
  bool isRun;
  float timer;
  friend void PrintTo(const StopwatchCase& c, std::ostream* out) { *out << c.name; }
};

const StopwatchCase kStopwatchCases[] = {
    {"ConstructedIsStoppedAndUpdateChangesNothing", "UUU", false, 0, false, 0.0f},
    {"FiveUpdatesAreNotEnough", "RUUUUU", false, 0, true, 0.4f - 0.1f - 0.1f - 0.1f - 0.1f - 0.1f},
    {"StopKeepsTheRemainingTime", "RUUSUU", false, 0, false, 0.4f - 0.1f - 0.1f},
    {"RestartAfterStopStartsFromTheFullLength", "RUUSR", false, 0, true, 0.4f},
    {"NegativeByHandFiresOnTheNextUpdate", "RNU", false, 1, false, -0.1f},
    {"FinishThatRestartsLosesThatFramesTime", "RUUUUUU", true, 1, true, 0.4f - 0.1f},
    {"StopWhileOverdueNeverFires", "RUUUUUSUUU", false, 0, false, 0.4f - 0.1f - 0.1f - 0.1f - 0.1f - 0.1f},
};

class StopwatchRules : public TimersTest, public ::testing::WithParamInterface<StopwatchCase> {};

TEST_P(StopwatchRules, EndState) {
  const StopwatchCase& c = GetParam();
  Timer_Stopwatch sw(0.4f);
  int fired = 0;
  sw.onFinish = [&] {
    ++fired;
    if (c.restartOnFinish) sw.Restart();
  };
  for (const char* op = c.script; *op; ++op) {
    switch (*op) {
      case 'R': sw.Restart(); break;
      case 'S': sw.Stop(); break;
      case 'U': sw.Update(); break;
      case 'N': sw.timer = -0.01f; break;
    }
  }
  EXPECT_EQ(fired, c.fired);
  EXPECT_EQ(sw.isRun, c.isRun);
  EXPECT_FLOAT_EQ(sw.timer, c.timer);
}

INSTANTIATE_TEST_SUITE_P(TimersTest, StopwatchRules, ::testing::ValuesIn(kStopwatchCases),
                         plumora::testing::CaseName());

TEST_F(TimersTest, StopwatchStandsStillAtTimeScaleZero) {
  Timer_Stopwatch sw(0.4f);
  sw.Restart();
  Time::SetTimeScale(0);
  // A new frame is begun after the scale is set, so that Update sees a step of zero.
  Time::BeginFrame(0.1f);
  sw.Update();
  EXPECT_FLOAT_EQ(sw.timer, 0.4f);
}

TEST_F(TimersTest, UpdaterRunsFromConstructionAndEndsOnItsSecondUpdate) {
  std::string log;
  // The updater runs at once, but its timer starts at 0 and not at 0.3: the first update takes it
  // to -0.1, and the second finds it below zero and ends it. The start action is not run by
  // construction, only by Restart.
  GUpdater updater(0.3f, [&] { log += "S"; }, [&] { log += "E"; });
  EXPECT_TRUE(updater.isRun);
  updater.Update();
  EXPECT_EQ(log, "");
  updater.Update();
  EXPECT_EQ(log, "E");
  EXPECT_FALSE(updater.isRun);
  // Expiry keeps the remaining time: -0.1 at expiry, less this frame's 0.1.
  EXPECT_FLOAT_EQ(updater.timer, -0.2f);

  updater.Restart();
  EXPECT_EQ(log, "ES");
  EXPECT_FLOAT_EQ(updater.timer, 0.3f);
  // Turning off stops the updater and zeroes the timer either way; the argument decides only
  // whether the end action runs.
  updater.TurnOff(TriggerActionEnd::No);
  EXPECT_EQ(log, "ES");
  EXPECT_FALSE(updater.isRun);
  EXPECT_EQ(updater.timer, 0.0f);
  updater.Restart();
  updater.TurnOff(TriggerActionEnd::Yes);
  EXPECT_EQ(log, "ESSE");
}

}  // namespace
