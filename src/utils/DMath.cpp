#include "utils/DMath.h"

#include <cmath>
#include <stdexcept>

int DMath::Mod(int n, int m) {
  if (m == 0) throw std::domain_error("DMath::Mod by 0");
  int r = n % m;
  return r < 0 ? r + m : r;
}

float DMath::Mod(float n, float m) {
  float r = std::fmod(n, m);
  return r < 0 ? r + m : r;
}

bool DMath::IsDivisible(float n, float m, float p) {
  float r = std::fmod(n, m);
  return std::fabs(r) < p || std::fabs(r - m) < p || std::fabs(r + m) < p;
}

engine::Vec2 DMath::RotateVector(const engine::Vec2& vector, float angle) {
  float radians = glm::radians(angle);
  float c = std::cos(radians);
  float s = std::sin(radians);
  return {vector.x * c - vector.y * s, vector.x * s + vector.y * c};
}

engine::Vec3 DMath::RotateVector(const engine::Vec3& vector, float angle,
                                 const engine::Vec3& axis) {
  return engine::QuatFromEuler(glm::normalize(axis) * angle) * vector;
}
