/*
 * Draws random values and does small conversions. The random helpers, DrawSeed included, advance
 * one shared generator, so after seeding the order of calls decides every result.
 */
#include "core/utils.h"

#include <algorithm>
#include <random>

#include "engine/scene/scene_node.h"

namespace plumora {
namespace {

std::mt19937& Generator() {
  static std::mt19937 generator(std::random_device{}());
  return generator;
}

}  // namespace

void Utils::SetRandomSeed(uint64_t seed) {
  std::seed_seq sequence{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
  Generator().seed(sequence);
}

uint64_t Utils::DrawSeed() {
  // A separate statement fixes which draw becomes the upper half.
  uint64_t high = Generator()();
  return (high << 32) | Generator()();
}

int Utils::GetRandom(int max) { return GetRandom(0, max); }

int Utils::GetRandom(int min, int max) {
  if (max <= min) return min;
  // The distribution includes its upper end, hence max - 1: bounds 0 and 3 give 0, 1 or 2.
  return std::uniform_int_distribution<int>(min, max - 1)(Generator());
}

float Utils::GetRandom(float max) { return GetRandom(0.0f, max); }

float Utils::GetRandom(float min, float max) {
  // A fraction on a grid of 2^24 steps that includes both 0 and 1, so both bounds can come out.
  constexpr uint32_t kSteps = 1u << 24;
  float t = static_cast<float>(std::uniform_int_distribution<uint32_t>(0, kSteps)(Generator())) / kSteps;
  float value = (1 - t) * min + t * max;
  // Rounding in the blend can step past a bound; the clamp pulls it back, and min/max cover
  // reversed bounds.
  return std::clamp(value, std::min(min, max), std::max(min, max));
}

engine::Vector2 Utils::GetRandom(engine::Vector2 min, engine::Vector2 max) {
  float x = GetRandom(min.x, max.x);
  float y = GetRandom(min.y, max.y);
  return {x, y};
}

engine::Vector3 Utils::ConvertWorldToLocal(engine::Vector3 worldPosition, const engine::SceneNode& target) {
  engine::Vector2 local = target.InverseTransformPoint(worldPosition.xy());
  // Only x and y go through the inverse transform; z is a plain difference.
  return {local.x, local.y, worldPosition.z - target.Position().z};
}

int Utils::SumArithmeticSeries(int num) {
  int sum = 0;
  for (int i = 1; i <= num; ++i) sum += i;
  return sum;
}

}  // namespace plumora
