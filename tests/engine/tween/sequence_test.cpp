/*
 * Checks that a Sequence places tweens, pauses and callbacks on one timeline and plays them
 * through loops, kills and nesting. The fixture steps its own TweenManager and keeps a clock
 * beside it; tweens write to plain floats and callbacks log their name with the clock's time. Once
 * added, a tween is driven by its sequence and no longer counted by the manager.
 */
#include "engine/tween/sequence.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/log.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace {

struct Owner : Object {};

class SequenceTest : public testing::Test {
 protected:
  // Linear and without a target, so expected values are simple fractions and only a sequence's own
  // target can silence it. The start value comes from the getter.
  Tween Move(float* property, float end, float duration) {
    return tweens.To(nullptr, [property] { return *property; }, [property](float v) { *property = v; }, end, duration)
        .SetEase(EaseType::Linear);
  }
  std::function<void()> Note(std::string what) {
    return [this, what] { log.push_back(what + "@" + std::to_string(now)); };
  }
  void Advance(float seconds, float step = 0.125f) {
    for (float t = 0; t < seconds - 1e-6f; t += step) {
      // The clock moves before the update, so a callback logs the time at the end of the step that
      // reached it.
      now += step;
      tweens.Update(step, step);
    }
  }

  TweenManager tweens;
  float now = 0;
  float x = 0, y = 0, z = 0;
  std::vector<std::string> log;
};

TEST_F(SequenceTest, AppendJoinInsertAndCallbacksKeepTheirPlaceOnTheTimeline) {
  Sequence sequence = tweens.NewSequence()
                          .Append(Move(&x, 1, 1))                    // 0 .. 1
                          .Join(Move(&y, 2, 0.5f))                   // 0 .. 0.5
                          .AppendInterval(0.5f)                      // 1 .. 1.5
                          .AppendCallback(Note("callback"))          // 1.5
                          .Append(Move(&x, 3, 0.5f))                 // 1.5 .. 2, from where x is then
                          .Insert(0.25f, Move(&z, 1, 0.25f))         // 0.25 .. 0.5
                          .InsertCallback(0.75f, Note("inserted"));  // 0.75
  sequence.OnComplete(Note("complete"));
  // 1 + 0.5 + 0.5: joined and inserted tweens lie inside that span, and callbacks take no time.
  EXPECT_EQ(sequence.Duration(), 2);
  EXPECT_EQ(tweens.Count(), 1u) << "the tweens inside belong to the sequence";

  Advance(0.375f);
  // At 0.375 s y is at 2 × 0.375 / 0.5 = 1.5, and z is halfway through its 0.25 s that began at
  // 0.25.
  EXPECT_EQ(x, 0.375f);
  EXPECT_EQ(y, 1.5f);
  EXPECT_EQ(z, 0.5f);
  Advance(0.625f);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(z, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"inserted@0.750000"}));
  Advance(0.75f);
  // Halfway from 1 to 3: the second x tween read its start when its turn came, not when it was
  // added with x at 0.
  EXPECT_EQ(x, 2);
  Advance(0.25f);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(log, (std::vector<std::string>{"inserted@0.750000", "callback@1.500000", "complete@2.000000"}));
  EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, RestartLoopsReplayTweensAndCallbacks) {
  tweens.NewSequence()
      .AppendCallback(Note("start"))
      .Append(Move(&x, 1, 0.5f))
      .Append(Move(&x, 2, 0.5f))
      .AppendCallback(Note("end"))
      .SetLoops(2);
  Advance(1.25f);
  EXPECT_EQ(x, 0.5f) << "the second loop starts again from the first tween's start";
  Advance(0.75f);
  EXPECT_EQ(x, 2);
  // The callback at time 0 fires with the first update of each loop, so the second start is logged
  // one step after the loop boundary at 1.
  EXPECT_EQ(log, (std::vector<std::string>{"start@0.125000", "end@1.000000", "start@1.125000", "end@2.000000"}));
}

TEST_F(SequenceTest, YoyoPlaysBackwards) {
  tweens.NewSequence().Append(Move(&x, 1, 0.5f)).Append(Move(&y, 1, 0.5f)).SetLoops(2, LoopType::Yoyo);
  Advance(1);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  // Going back from 1, the timeline stands at 0.25 here: y has been undone completely and x is
  // halfway.
  Advance(0.75f);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(x, 0.5f);
  Advance(0.25f);
  EXPECT_EQ(x, 0);
}

TEST_F(SequenceTest, KilledByIdWithCompletePassesEveryCallback) {
  tweens.NewSequence()
      .SetId("intro")
      .SetDelay(1)
      .Append(Move(&x, 1, 1))
      .AppendCallback(Note("middle"))
      .Append(Move(&y, 1, 1))
      .OnComplete(Note("complete"))
      .OnKill(Note("kill"));
  Advance(0.5f);
  // The delay of 1 s is not over yet, so nothing has played; completing jumps over it, sets all
  // end values and runs the callbacks in timeline order. The result is the number killed.
  EXPECT_EQ(tweens.Kill("intro", KillMode::Complete), 1);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"middle@0.500000", "complete@0.500000", "kill@0.500000"}));

  log.clear();
  Sequence stopped = tweens.NewSequence().Append(Move(&z, 1, 1)).AppendCallback(Note("never"));
  Advance(0.5f);
  // A plain kill leaves z where it is and skips the callbacks still ahead.
  stopped.Kill();
  Advance(1);
  EXPECT_EQ(z, 0.5f);
  EXPECT_TRUE(log.empty());
}

TEST_F(SequenceTest, DestroyedTargetSilencesTheWholeSequence) {
  auto window = std::make_unique<Owner>();
  tweens.NewSequence()
      .SetTarget(window.get())
      .Append(Move(&x, 1, 1))
      .AppendCallback(Note("callback"))
      .OnComplete(Note("complete"))
      .OnKill(Note("kill"));
  Advance(0.5f);
  EXPECT_TRUE(tweens.IsTweening(window.get()));
  // The tweens inside have no target themselves; the sequence's target alone must stop values,
  // callbacks and even OnKill.
  window.reset();
  Advance(1);
  EXPECT_EQ(x, 0.5f);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(SequenceTest, NestedSequencesAndWhatCannotBeAdded) {
  Sequence inner = tweens.NewSequence().Append(Move(&x, 1, 0.5f)).AppendCallback(Note("inner"));
  Sequence outer = tweens.NewSequence().AppendInterval(0.25f).Append(inner).Append(Move(&y, 1, 0.25f));
  // 0.25 pause + 0.5 inner + 0.25 for y.
  EXPECT_EQ(outer.Duration(), 1);

  LogCapture capture;
  // Each of these three calls is refused with one logged error, and the outer sequence must still
  // play as built.
  inner.Append(outer);   // would contain itself
  outer.Append(inner);   // already in a sequence
  outer.Append(Tween{});
  EXPECT_EQ(capture.Count(LogLevel::Error), 3);

  Advance(1);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  // The inner callback sits at the inner end, 0.25 + 0.5 on the outer timeline.
  EXPECT_EQ(log, (std::vector<std::string>{"inner@0.750000"}));
}

}  // namespace
}  // namespace engine
