#pragma once
// Small arithmetic and geometry helpers of the framework's toolbox.
#include "engine/core/Math.h"

class DMath {
 public:
  // n mod m in 0 ... m - 1 for positive m: the truncated remainder, plus m when negative.
  // m = 0 is a programming error (domain_error).
  static int Mod(int n, int m);
  // The floating remainder of n by m, plus m when negative.
  static float Mod(float n, float m);
  // Whether n is a multiple of m within p.
  static bool IsDivisible(float n, float m, float p);
  // Rotated by angle degrees about the axis into the screen: x turns towards y for positive
  // angles.
  static engine::Vec2 RotateVector(const engine::Vec2& vector, float angle);
  // Rotated by the Euler angles normalize(axis) * angle degrees.
  static engine::Vec3 RotateVector(const engine::Vec3& vector, float angle,
                                   const engine::Vec3& axis);
};
