#pragma once
// The maths types of the engine: GLM vectors and quaternions, and a colour.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  bool operator==(const Color&) const = default;
  static Color White() { return {1, 1, 1, 1}; }
  static Color Black() { return {0, 0, 0, 1}; }
  static Color Clear() { return {0, 0, 0, 0}; }
  static Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
  }
  Vec4 ToVec4() const { return {r, g, b, a}; }
};

// Euler angles in degrees, applied in the order Z, X, Y (roll, pitch, yaw), as level designers
// read them.
Quat QuatFromEuler(const Vec3& degrees);
Vec3 EulerFromQuat(const Quat& rotation);

}  // namespace engine
