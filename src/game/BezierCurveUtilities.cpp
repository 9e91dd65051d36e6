/*
 * Turns a speed profile into a cubic Bézier and integrates its height in closed form, so that path
 * code can compare the area up to a point with the whole area without stepping along the curve.
 */
#include "game/BezierCurveUtilities.h"

#include <cmath>

#include "engine/platform/Screen.h"

BezierCurveUtilities::CubicBezier2D BezierCurveUtilities::getAnimationCurvePositions(
    const engine::AnimationCurve& animCurve) {
  const auto& keys = animCurve.keys();
  if (keys.size() < 2) return {};
  const engine::CurveKey& k0 = keys[0];
  const engine::CurveKey& k1 = keys[1];
  // A third of the key spacing places the inner points so that the Bézier has the keys' slopes at
  // its ends, before the aspect factor. That factor is a whole-number division: 1080 by 1920 gives
  // 1, 1920 by 1080 gives 0, which flattens both tangents.
  const float d = std::fabs(k0.time - k1.time) * 0.333333f;
  const int width = engine::Screen::width();
  const float r = width > 0 ? static_cast<float>(engine::Screen::height() / width) : 0.0f;
  return {{k0.time, k0.value},
          {k0.time + d, k0.value + d * r * k0.outTangent},
          {k1.time - d, k1.value - d * r * k1.inTangent},
          {k1.time, k1.value}};
}

float BezierCurveUtilities::calculateCubicBezierArea(float a, float b, float p1, float p2, float p3,
                                                     float p4) {
  // From 0 to 1 this comes to the mean of the four heights: 0, 0, 1, 1 give 0.5.
  auto antiderivative = [&](float t) {
    const float u = 1 - t;
    const float t2 = t * t, t3 = t2 * t, t4 = t3 * t;
    return -p1 * u * u * u * u / 4 + 3 * p2 * (t2 / 2 - 2 * t3 / 3 + t4 / 4) +
           3 * p3 * (t3 / 3 - t4 / 4) + p4 * t4 / 4;
  };
  return antiderivative(b) - antiderivative(a);
}

float BezierCurveUtilities::calculateCubicBezierArea(float leftBound, float rightBound,
                                                     const CubicBezier2D& c) {
  return calculateCubicBezierArea(leftBound, rightBound, c.position1.y, c.position2.y,
                                  c.position3.y, c.position4.y);
}
