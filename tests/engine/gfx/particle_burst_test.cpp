/*
 * Runs ParticleBurst components in a harness without the game and checks their life from
 * activation to the single onFinished call, reading the particles back through PopulateMesh.
 */
#include "engine/gfx/particle_burst.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace plumora::testing {
namespace {

using engine::GraphicMesh;
using engine::ParticleBurst;

TEST(ParticleBurstTest, PlaysWhenActivatedAndReportsItsEndOnceAfterItsLifetime) {
  GameHarness harness({.bootGame = false});
  engine::SceneNode& node = harness.Scene().CreateNode("Particle_05");
  // The node is inactive while the burst is set up, so count and lifetime are in place before
  // activation starts it.
  node.SetActive(false);
  auto& burst = node.AddComponent<ParticleBurst>();
  burst.count = 9;
  burst.lifetime = 0.5f;
  int finished = 0;
  burst.onFinished.Subscribe([&] { ++finished; });

  node.SetActive(true);
  harness.RunFrames(3);
  EXPECT_TRUE(burst.IsPlaying());
  GraphicMesh mesh;
  burst.PopulateMesh(mesh, {});
  // Each particle is a quad of four vertices, so 9 particles make 36.
  EXPECT_EQ(mesh.vertices.size(), 9u * 4);

  // 0.6 seconds is enough to pass the 0.5-second lifetime.
  harness.RunSeconds(0.6f);
  EXPECT_FALSE(burst.IsPlaying());
  EXPECT_EQ(finished, 1);
  mesh.Clear();
  burst.PopulateMesh(mesh, {});
  EXPECT_TRUE(mesh.vertices.empty()) << "a finished burst draws nothing";

  // Taken from a pool again: it plays anew.
  node.SetActive(false);
  node.SetActive(true);
  EXPECT_TRUE(burst.IsPlaying());
}

TEST(ParticleBurstTest, OneSeedThrowsTheSameParticlesEveryTime) {
  GameHarness harness({.bootGame = false});
  auto& a = harness.Scene().CreateNode("a").AddComponent<ParticleBurst>();
  auto& b = harness.Scene().CreateNode("b").AddComponent<ParticleBurst>();
  // Both bursts keep their default settings and run the same frames, so their positions must match
  // exactly.
  harness.RunFrames(5);
  GraphicMesh ma, mb;
  a.PopulateMesh(ma, {});
  b.PopulateMesh(mb, {});
  ASSERT_FALSE(ma.vertices.empty());
  ASSERT_EQ(ma.vertices.size(), mb.vertices.size());
  for (size_t i = 0; i < ma.vertices.size(); ++i) EXPECT_EQ(ma.vertices[i].position, mb.vertices[i].position);
}

}  // namespace
}  // namespace plumora::testing
