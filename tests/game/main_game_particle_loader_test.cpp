/*
 * Checks how the particle loader names its effects and lends out its bursts. A burst that has
 * finished or been recycled is inactive, and a later Get of the same level hands it out again
 * instead of making a new one.
 */
#include "game/main_game_particle_loader.h"

#include <gtest/gtest.h>

#include "game/game_components.h"
#include "support/harness.h"

namespace plumora::testing {
namespace {

TEST(MainGameParticleLoaderTest, EffectPathsCarryTwoDigits) {
  EXPECT_EQ(MainGameParticleLoader::EffectPath(5), "Art/eff/Particle_05");
  EXPECT_EQ(MainGameParticleLoader::EffectPath(9), "Art/eff/Particle_09");
  EXPECT_EQ(MainGameParticleLoader::EffectPath(11), "Art/eff/Particle_11");
}

class MainGameParticleLoaderPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterMergePlayComponents();
    engine::SceneNode& holder = harness.Scene().CreateNode("parent_Particle");
    holder.EnableRect();
    loader = &holder.AddComponent<MainGameParticleLoader>();
    loader->Init();
  }
  GameHarness harness;
  MainGameParticleLoader* loader = nullptr;
};

TEST_F(MainGameParticleLoaderPoolTest, EveryLevelBurstsAndAFinishedBurstIsReused) {
  for (int level = 1; level <= 11; ++level) {
    engine::ParticleBurst* burst = loader->Get(level);
    ASSERT_NE(burst, nullptr) << "level " << level;
    EXPECT_TRUE(burst->IsPlaying());
    EXPECT_EQ(burst->Node().Parent(), &loader->Node());
  }
  // One past the last level gives null; the number is not clamped to 11.
  EXPECT_EQ(loader->Get(12), nullptr);

  engine::ParticleBurst* first = loader->Get(5);
  // No time has passed since the loop, so its level 5 burst is still out and `first` is a second
  // one. After 1.5 s both are back, and the next Get has to pick the one taken last.
  harness.RunSeconds(1.5f);
  EXPECT_FALSE(first->Node().ActiveSelf()) << "back in its pool once finished";
  EXPECT_EQ(loader->Get(5), first);
}

TEST_F(MainGameParticleLoaderPoolTest, RecycleTakesBackEveryBurstStillOut) {
  engine::ParticleBurst* a = loader->Get(3);
  engine::ParticleBurst* b = loader->Get(3);
  ASSERT_NE(a, b);
  loader->Recycle();
  EXPECT_FALSE(a->Node().ActiveSelf());
  EXPECT_FALSE(b->Node().ActiveSelf());
  engine::ParticleBurst* again = loader->Get(3);
  // Both bursts went back in one Recycle, so either may come out first.
  EXPECT_TRUE(again == a || again == b);
}

}  // namespace
}  // namespace plumora::testing
