#pragma once
// Cubic Bézier helpers of the path follower: a speed profile (an animation curve's first two
// keys) as a 2D cubic Bézier, and the exact area under a cubic Bézier's y between two values
// of its parameter.
#include "engine/core/AnimationCurve.h"
#include "engine/core/Math.h"

class BezierCurveUtilities {
 public:
  struct CubicBezier2D {
    engine::Vec2 position1{0, 0}, position2{0, 0}, position3{0, 0}, position4{0, 0};
  };

  // From the curve's first two keys, their tangents scaled by the screen's aspect in whole
  // numbers, as the curve editor draws them; all zero for a curve of fewer than two keys.
  static CubicBezier2D getAnimationCurvePositions(const engine::AnimationCurve& animCurve);
  // The integral of y(t) = (1-t)^3 p1 + 3t(1-t)^2 p2 + 3t^2(1-t) p3 + t^3 p4 from a to b.
  static float calculateCubicBezierArea(float leftBound, float rightBound, float p1y, float p2y,
                                        float p3y, float p4y);
  static float calculateCubicBezierArea(float leftBound, float rightBound,
                                        const CubicBezier2D& curve);
};
