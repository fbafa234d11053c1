#pragma once
// Small helpers the game shares: random draws, world-to-local conversion and the merge score sum.
//
// Every draw comes from one process-wide generator, seeded from the OS at start, so runs differ;
// SetRandomSeed makes a run repeatable (tests, the headless autoplay). Main thread only.
#include <cstdint>

#include "engine/core/math.h"

namespace engine {
class SceneNode;
}

namespace plumora {

class Utils {
 public:
  static void SetRandomSeed(uint64_t seed);
  // A fresh seed for a game, from the same generator: a seeded run draws the same seeds.
  static uint64_t DrawSeed();

  // Uniform in [0, max); 0 when max <= 0.
  static int GetRandom(int max);
  // Uniform in [min, max); min when max <= min.
  static int GetRandom(int min, int max);
  // Uniform in [0, max], both ends included.
  static float GetRandom(float max);
  // Uniform in [min, max], both ends included (either order of the bounds).
  static float GetRandom(float min, float max);
  // x drawn in [min.x, max.x], then y in [min.y, max.y].
  static engine::Vector2 GetRandom(engine::Vector2 min, engine::Vector2 max);

  // `worldPosition` in the local space of `target`: the inverse of its world placement.
  static engine::Vector3 ConvertWorldToLocal(engine::Vector3 worldPosition, const engine::SceneNode& target);

  // 1 + 2 + ... + num, added one by one; 0 for num <= 0.
  static int SumArithmeticSeries(int num);
};

}  // namespace plumora
