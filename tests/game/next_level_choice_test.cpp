/*
 * Draws many levels from a weight table under a fixed random seed, and checks their shares, their
 * upper limit, the answer when nothing can be drawn and that a seed repeats its draws.
 */
#include "game/next_level_choice.h"

#include <gtest/gtest.h>

#include <array>

#include "core/utils.h"

namespace plumora {
namespace {

// Index 0 is the weight of level 1. Levels 6 to 11 weigh nothing, so a limit of 11 still gives at
// most 5.
const std::vector<int> kShippedWeights{9, 8, 7, 6, 5, 0, 0, 0, 0, 0, 0};

TEST(NextLevelChoiceTest, ManyDrawsAtLevelFiveFollowTheWeightsAndNeverGoHigher) {
  Utils::SetRandomSeed(7);
  constexpr int kDraws = 35000;
  // Twelve slots let a level index its own count; slot 0 would catch "no level".
  std::array<int, 12> counts{};
  for (int i = 0; i < kDraws; ++i) ++counts[ChooseNextLevel(kShippedWeights, 5)];
  EXPECT_EQ(counts[0], 0);
  for (int level = 6; level <= 11; ++level) EXPECT_EQ(counts[level], 0) << level;
  for (int level = 1; level <= 5; ++level) {
    double expected = kDraws * (10 - level) / 35.0;  // 9, 8, 7, 6, 5 parts of 35
    // Level 1 expects 35000 * 9 / 35 = 9000, give or take 450.
    EXPECT_NEAR(counts[level], expected, expected * 0.05) << "level " << level;
  }
}

TEST(NextLevelChoiceTest, OnlyTheAllowedLevelsAreOffered) {
  Utils::SetRandomSeed(3);
  for (int i = 0; i < 2000; ++i) {
    int level = ChooseNextLevel(kShippedWeights, 2);
    ASSERT_TRUE(level == 1 || level == 2) << level;
    ASSERT_LE(ChooseNextLevel(kShippedWeights, 11), 5);
  }
}

TEST(NextLevelChoiceTest, NoWeightMeansNoLevel) {
  EXPECT_EQ(ChooseNextLevel(kShippedWeights, 0), 0);
  EXPECT_EQ(ChooseNextLevel({0, 0, 0}, 3), 0);
}

TEST(NextLevelChoiceTest, ASeedRepeatsTheSameLevels) {
  auto draw = [] {
    Utils::SetRandomSeed(42);
    std::vector<int> out;
    for (int i = 0; i < 50; ++i) out.push_back(ChooseNextLevel(kShippedWeights, 5));
    return out;
  };
  EXPECT_EQ(draw(), draw());
}

}  // namespace
}  // namespace plumora
