/*
 * Converts between Euler angles in degrees and quaternions, with angles read back into the range
 * from 0 up to 360.
 */
#include "engine/core/Math.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Quat QuatFromEuler(const Vec3& degrees) {
  Vec3 r = glm::radians(degrees);
  Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  // The rightmost factor acts first: roll, then pitch, then yaw.
  return qy * qx * qz;
}

namespace {
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  // Angles just under a full turn become 0; -90 gives 270.
  if (d >= 360.0f - 1e-4f) d = 0;
  return d;
}
}  // namespace

Vec3 EulerFromQuat(const Quat& q) {
  // Inverse of QuatFromEuler (Y * X * Z): read the angles off the rotation matrix.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float sx = -m[2][1];  // row 1 of column 2
  // Rounding can push the sine past 1, where asin returns NaN.
  sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near a pitch of 90 degrees yaw and roll share an axis, so yaw takes both: yaw 50 with roll
    // 20 reads back as yaw 30, roll 0.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

}  // namespace engine
