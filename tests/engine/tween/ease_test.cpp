/*
 * Checks the easing curves as plain functions from time to progress. Each curve listed in kAll
 * must run from 0 to 1 and clamp input outside that range, chosen points must match the known
 * formulas, and the Back curves must overshoot by the right amount.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// Kept by hand: a new EaseType is not covered by the end point test until it is added here.
const std::vector<EaseType> kAll = {
    EaseType::Linear,   EaseType::InQuad,    EaseType::OutQuad,  EaseType::InOutQuad, EaseType::InCubic,
    EaseType::OutCubic, EaseType::InOutCubic, EaseType::InBack,  EaseType::OutBack,   EaseType::InOutBack,
    EaseType::InSine,   EaseType::OutSine,   EaseType::InOutSine, EaseType::OutBounce, EaseType::OutElastic,
};

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndClampsItsInput) {
  for (EaseType type : kAll) {
    SCOPED_TRACE(static_cast<int>(type));
    EXPECT_NEAR(Ease(type, 0), 0, 1e-6);
    EXPECT_NEAR(Ease(type, 1), 1, 1e-6);
    EXPECT_NEAR(Ease(type, -0.5f), 0, 1e-6);
    EXPECT_NEAR(Ease(type, 2), 1, 1e-6);
  }
}

struct Known {
  EaseType type;
  float t;
  float expected;
};

TEST(EaseTest, KnownValuesOfTheStandardFormulas) {
  // The values follow from the formulas; InBack at 0.5, for example, is 2.70158 × 0.125 - 1.70158
  // × 0.25 = -0.0876975.
  const std::vector<Known> cases = {
      {EaseType::Linear, 0.25f, 0.25f},       {EaseType::InQuad, 0.5f, 0.25f},
      {EaseType::OutQuad, 0.5f, 0.75f},       {EaseType::InOutQuad, 0.25f, 0.125f},
      {EaseType::InOutQuad, 0.75f, 0.875f},   {EaseType::InCubic, 0.5f, 0.125f},
      {EaseType::OutCubic, 0.5f, 0.875f},     {EaseType::InOutCubic, 0.25f, 0.0625f},
      {EaseType::InBack, 0.5f, -0.0876975f},  {EaseType::OutBack, 0.5f, 1.0876975f},
      {EaseType::InOutBack, 0.5f, 0.5f},      {EaseType::InSine, 0.5f, 0.2928932f},
      {EaseType::OutSine, 0.5f, 0.7071068f},  {EaseType::InOutSine, 0.25f, 0.1464466f},
      {EaseType::OutBounce, 0.5f, 0.765625f}, {EaseType::OutElastic, 0.5f, 1.015625f},
  };
  for (const Known& c : cases)
    EXPECT_NEAR(Ease(c.type, c.t), c.expected, 1e-5) << static_cast<int>(c.type) << " at " << c.t;
}

TEST(EaseTest, BackCurvesLeaveTheRangeOnTheirSide) {
  // Starting from 0 is enough, since OutBack must rise above 1 and InBack must fall below 0.
  float highest = 0, lowest = 0;
  for (int i = 0; i <= 100; ++i) {
    highest = std::max(highest, Ease(EaseType::OutBack, i / 100.0f));
    lowest = std::min(lowest, Ease(EaseType::InBack, i / 100.0f));
  }
  // The classic 1.70158 overshoot peaks at 10% past the end.
  EXPECT_NEAR(highest, 1.1f, 0.001f);
  // InBack is OutBack turned around, so it dips as far below 0 as the other rises above 1.
  EXPECT_NEAR(lowest, -0.1f, 0.001f);
}

}  // namespace
}  // namespace engine
