/*
 * Turns linear progress into eased progress with one closed formula per curve and no state between
 * calls. Ease clamps its input first, then picks the formula. The Out curves work on u = 1 - t,
 * which makes the polynomial ones their In curves mirrored. Only the bounce needs a helper, being
 * made of four parabolas.
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kPi = std::numbers::pi_v<float>;

// The arcs meet at 1 because n equals d * d: at t = 2 / d the second gives 0.25 + 0.75 and the
// third 0.0625 + 0.9375.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

float Ease(EaseType type, float t) {
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  const float u = 1 - t;
  switch (type) {
    case EaseType::Linear:
      return t;
    case EaseType::InQuad:
      return t * t;
    case EaseType::OutQuad:
      return 1 - u * u;
    case EaseType::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * u * u;
    case EaseType::InCubic:
      return t * t * t;
    case EaseType::OutCubic:
      return 1 - u * u * u;
    case EaseType::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
    case EaseType::InBack:
      return t * t * ((kBack + 1) * t - kBack);
    case EaseType::OutBack:
      return 1 - u * u * ((kBack + 1) * u - kBack);
    case EaseType::InOutBack: {
      const float s = 2 * t;
      if (s < 1) return 0.5f * s * s * ((kBackInOut + 1) * s - kBackInOut);
      const float r = 2 - s;
      return 1 - 0.5f * r * r * ((kBackInOut + 1) * r - kBackInOut);
    }
    case EaseType::InSine:
      return 1 - std::cos(t * kPi / 2);
    case EaseType::OutSine:
      return std::sin(t * kPi / 2);
    case EaseType::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case EaseType::OutBounce:
      return OutBounce(t);
    case EaseType::OutElastic:
      // The formula gives about 1.0005 at t = 1, so both ends are returned exactly.
      if (t == 0 || t == 1) return t;
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
  }
  // Reached only by a value outside the enum, which then eases linearly.
  return t;
}

}  // namespace engine
