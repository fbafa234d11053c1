/*
 * Drives tweens by hand-fed time and compares the tweened value, the order of callbacks and the
 * number of live tweens. The fixture holds one manager, and most tests start a linear tween on its
 * shared float, then step the clock and read back what the setters and callbacks left behind.
 * Because that float, the update counter and the log are shared, tests that reuse them reset them
 * and end leftover tweens first.
 */
#include "engine/tween/tween_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/log.h"

namespace engine {
namespace {

// Lets a test mark a target as destroyed while its memory still exists, as opposed to deleting it.
struct Owner : Object {
  void Kill() { MarkDestroyed(); }
};

class TweenTest : public testing::Test {
 protected:
  // A float property of a target, with the callbacks of its tween recorded in order.
  Tween Drive(float end, float duration, const Object* target = nullptr) {
    return tweens.To(target, [this] { return value; }, [this](float v) { value = v; }, end, duration)
        .SetEase(EaseType::Linear)
        .OnUpdate([this] { ++updates; })
        .OnComplete([this] { log.push_back("complete"); })
        .OnKill([this] { log.push_back("kill"); });
  }
  // Advances game and real time alike, in steps that floats add up exactly.
  void Advance(float seconds, float step = 0.125f) {
    // The small tolerance stops rounding from adding a step. A span that is no multiple of the
    // step overshoots: 0.3 s takes three steps, 0.375 s.
    for (float t = 0; t < seconds - 1e-6f; t += step) tweens.Update(step, step);
  }

  TweenManager tweens;
  // Declared after the manager, so it is destroyed before the manager it refers to.
  TweenManager::Scope scope{tweens};
  float value = 0;
  int updates = 0;
  std::vector<std::string> log;
};

TEST_F(TweenTest, ToStartsFromTheValueAtItsStartAndEasesOutQuadByDefault) {
  value = 10;
  tweens.To(nullptr, [this] { return value; }, [this](float v) { value = v; }, 20.0f, 1.0f).SetDelay(0.5f);
  Advance(0.25f);
  EXPECT_EQ(value, 10) << "nothing moves during the delay";
  value = 0;  // changed before the tween starts: the start value is read when it starts
  Advance(0.25f);
  Advance(0.5f);
  // Half way, OutQuad gives 1 - 0.5 * 0.5 = 0.75, so 0 to 20 reads 15. A start value of 10 read
  // too early would give 17.5.
  EXPECT_NEAR(value, 15, 1e-4) << "OutQuad is at three quarters half way";
  Advance(0.5f);
  EXPECT_EQ(value, 20);
  EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, VectorAndColorPropertiesInterpolatePerComponent) {
  Vector3 position{0, 0, 0};
  Color tint = Color::Clear();
  tweens.To(nullptr, [&] { return position; }, [&](Vector3 v) { position = v; }, Vector3{2, 4, 8}, 1.0f)
      .SetEase(EaseType::Linear);
  tweens.To(nullptr, [&] { return tint; }, [&](Color c) { tint = c; }, Color::White(), 1.0f)
      .SetEase(EaseType::Linear);
  Advance(0.25f);
  // A quarter of each end component; these fractions are exact in floats, so equality holds.
  EXPECT_EQ(position, (Vector3{0.5f, 1, 2}));
  EXPECT_EQ(tint, (Color{0.25f, 0.25f, 0.25f, 0.25f}));
}

struct LoopCase {
  LoopType type;
  int loops;
  float at;
  float expected;
};

TEST_F(TweenTest, LoopsRestartOrYoyoAndCompleteOnceAfterTheLast) {
  // Each loop lasts one second and runs between 0 and 1. Yoyo at 1.25 is a quarter into its
  // backward loop, hence 0.75; an even loop count ends at 0, an odd one at 1. At 11.25 the twelfth
  // loop also runs backward.
  const std::vector<LoopCase> cases = {
      {LoopType::Restart, 2, 0.5f, 0.5f},  {LoopType::Restart, 2, 1.25f, 0.25f},
      {LoopType::Restart, 2, 2.0f, 1.0f},  {LoopType::Yoyo, 2, 1.25f, 0.75f},
      {LoopType::Yoyo, 2, 2.0f, 0.0f},     {LoopType::Yoyo, 3, 2.25f, 0.25f},
      {LoopType::Yoyo, 3, 3.0f, 1.0f},     {LoopType::Yoyo, -1, 11.25f, 0.75f},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " x" << c.loops << " at " << c.at);
    value = 0;
    log.clear();
    Tween tween = Drive(1, 1).SetLoops(c.loops, c.type);
    Advance(c.at);
    EXPECT_NEAR(value, c.expected, 1e-5);
    // A negative count loops endlessly, so such a case is never over.
    const bool over = c.loops > 0 && c.at >= c.loops;
    EXPECT_EQ(log, over ? (std::vector<std::string>{"complete", "kill"}) : std::vector<std::string>{});
    EXPECT_EQ(tween.IsActive(), !over);
    // Ends tweens still running, which would otherwise write the shared value during the next
    // case.
    tween.Kill();
  }
}

TEST_F(TweenTest, KillByIdStopsOrCompletes) {
  Drive(8, 1).SetId("fill");
  Advance(0.25f);
  EXPECT_TRUE(tweens.IsTweening("fill"));
  EXPECT_EQ(tweens.Kill("fill"), 1);
  EXPECT_EQ(value, 2) << "a stopped tween stays where it is";
  EXPECT_EQ(log, (std::vector<std::string>{"kill"}));
  EXPECT_FALSE(tweens.IsTweening("fill"));
  EXPECT_EQ(tweens.Kill("fill"), 0);

  log.clear();
  Drive(16, 1).SetId("fill").SetDelay(5);
  // No update follows before the checks, so this second tween on the same value cannot disturb the
  // 16.
  Drive(0, 1).SetId("other");
  EXPECT_EQ(tweens.Kill("fill", KillMode::Complete), 1);
  EXPECT_EQ(value, 16) << "completing jumps to the end, even from inside the delay";
  EXPECT_EQ(log, (std::vector<std::string>{"complete", "kill"}));
  EXPECT_TRUE(tweens.IsTweening("other"));
  EXPECT_FALSE(tweens.IsTweening(""));
  tweens.Kill("other");

  log.clear();
  Tween endless = Drive(1, 1).SetLoops(-1);
  Advance(2.5f);
  endless.Kill(KillMode::Complete);
  EXPECT_EQ(value, 1) << "an endless tween completes at the end of its loop";
  EXPECT_EQ(log, (std::vector<std::string>{"complete", "kill"}));
}

TEST_F(TweenTest, KillByTarget) {
  Owner a, b;
  Drive(1, 1, &a);
  Drive(1, 1, &a).SetDelay(1);
  Drive(1, 1, &b);
  EXPECT_TRUE(tweens.IsTweening(&a));
  // The delayed tween counts too, although it has not started.
  EXPECT_EQ(tweens.Kill(&a), 2);
  EXPECT_FALSE(tweens.IsTweening(&a));
  EXPECT_TRUE(tweens.IsTweening(&b));
  EXPECT_EQ(tweens.Kill(nullptr), 0);
}

TEST_F(TweenTest, DestroyedTargetRemovesTheTweenSilently) {
  for (bool byDelete : {true, false}) {
    auto owner = std::make_unique<Owner>();
    log.clear();
    updates = 0;
    value = 0;
    Tween tween = Drive(1, 1, owner.get()).SetId("piece");
    Advance(0.5f);
    const float reached = value;
    const int updatesBefore = updates;
    if (byDelete)
      owner.reset();
    else
      owner->Kill();
    // Checked before any update: the handle and the id lookup notice the dead target at once.
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(tweens.IsTweening("piece"));
    EXPECT_EQ(tweens.Kill("piece", KillMode::Complete), 0);
    Advance(1);
    EXPECT_EQ(value, reached);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_TRUE(log.empty()) << "no OnComplete or OnKill for a dead target";
    EXPECT_EQ(tweens.Count(), 0u);
  }
}

TEST_F(TweenTest, UnscaledTweenRunsWhileGameTimeStandsStill) {
  float scaled = 0;
  Drive(1, 1).SetTimeMode(TimeMode::Unscaled);
  Tween::Float(0, 1, 1, [&](float v) { scaled = v; }).SetEase(EaseType::Linear);
  // Game time gets 0 and real time 0.125 s, so four updates bring only the unscaled tween to 0.5.
  for (int i = 0; i < 4; ++i) tweens.Update(0, 0.125f);
  EXPECT_EQ(value, 0.5f);
  EXPECT_EQ(scaled, 0);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweens) {
  Tween first = Drive(1, 0.25f);
  // Replaces the callback set by Drive, or "complete" would be logged twice; the OnKill from Drive
  // stays.
  first.OnComplete([&] {
    log.push_back("complete");
    first.Kill();  // already over: must not run OnKill twice
    Drive(5, 0.25f).SetId("next");
  });
  tweens.Update(0.25f, 0.25f);
  EXPECT_EQ(log, (std::vector<std::string>{"complete", "kill"}));
  EXPECT_EQ(value, 1) << "a tween made in a callback starts at the next update";
  Advance(0.25f);
  EXPECT_EQ(value, 5);
}

TEST_F(TweenTest, BadArgumentsAreReportedAndIgnored) {
  LogCapture capture;
  Tween broken = tweens.To(nullptr, std::function<float()>{}, [](float) {}, 1.0f, 1.0f);
  EXPECT_FALSE(broken);
  // Chained calls on the empty handle must add no error: the count below covers only the missing
  // getter and the missing setter.
  broken.SetId("x").SetEase(EaseType::InBack).Kill();
  EXPECT_FALSE(Tween::Float(0, 1, 1, {}));
  EXPECT_EQ(capture.Count(LogLevel::Error), 2);
  EXPECT_EQ(tweens.Count(), 0u);
}

}  // namespace
}  // namespace engine
