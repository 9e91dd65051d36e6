/*
 * Shapes linear progress with ten curve families. In holds one formula per family, and EaseValue
 * gets the "out" and "in-out" variants by mirroring that formula, so a new family needs one case
 * here and three consecutive enumerators. Results depend on the arguments alone.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas that meet at height 1: at t = 1 / 2.75 the first gives 7.5625 * 0.1322 = 1 and
// the second 0.25 + 0.75 = 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  auto arc = [](float u, float lift) { return n * u * u + lift; };
  if (t < 1 / d) return arc(t, 0);
  if (t < 2 / d) return arc(t - 1.5f / d, 0.75f);
  if (t < 2.5f / d) return arc(t - 2.25f / d, 0.9375f);
  return arc(t - 2.625f / d, 0.984375f);
}

// The "in" shapes; out and in-out are derived from them.
float In(Ease family, float t, float s) {
  switch (family) {
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::InQuad:
      return t * t;
    case Ease::InCubic:
      return t * t * t;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::InExpo:
      // The power alone gives about 0.001 at t = 0, so the start is pinned to 0.
      return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
    case Ease::InCirc:
      return 1 - std::sqrt(std::max(0.0f, 1 - t * t));
    case Ease::InBack:
      return t * t * ((s + 1) * t - s);
    case Ease::InElastic: {
      if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
      constexpr float p = 0.3f;
      return -std::pow(2.0f, 10 * (t - 1)) * std::sin((t - 1 - p / 4) * (2 * kPi) / p);
    }
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    default:
      return t;
  }
}

}  // namespace

float EaseValue(Ease ease, float t, float overshoot) {
  if (ease == Ease::Unset || ease == Ease::Linear) return t;
  // Families come in threes: In, Out, InOut.
  int offset = (static_cast<int>(ease) - static_cast<int>(Ease::InSine)) % 3;
  // InOutQuad has value 7: (7 - 2) % 3 = 2, and 7 - 2 = 5 is InQuad.
  auto family = static_cast<Ease>(static_cast<int>(ease) - offset);
  switch (offset) {
    case 0:
      return In(family, t, overshoot);
    case 1:
      return 1 - In(family, 1 - t, overshoot);
    default:
      // In-out back uses the customary wider overshoot for its half-length curves.
      if (family == Ease::InBack) overshoot *= 1.525f;
      // InOutQuad at t = 0.75 gives 1 - 0.25 / 2 = 0.875.
      return t < 0.5f ? In(family, 2 * t, overshoot) / 2 : 1 - In(family, 2 - 2 * t, overshoot) / 2;
  }
}

}  // namespace engine
