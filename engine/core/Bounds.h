#pragma once
// An axis-aligned box: centre and size, grown point by point or box by box.
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 size{0, 0, 0};

  static Bounds FromMinMax(const Vec3& min, const Vec3& max) {
    return {(min + max) * 0.5f, max - min};
  }
  Vec3 extents() const { return size * 0.5f; }
  Vec3 min() const { return center - extents(); }
  Vec3 max() const { return center + extents(); }
  void Encapsulate(const Vec3& point) {
    *this = FromMinMax(glm::min(min(), point), glm::max(max(), point));
  }
  void Encapsulate(const Bounds& other) {
    *this = FromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
  }
  bool operator==(const Bounds&) const = default;
};

}  // namespace engine
