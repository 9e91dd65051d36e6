/*
 * Keeps a capsule's radius, height and axis, tells the base class when a setter changes one, and
 * turns them with the object's scale into a Bullet shape.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "engine/assets/FieldCodec.h"

namespace engine {

void CapsuleCollider::setRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::setHeight(float height) {
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::setDirection(int direction) {
  direction_ = direction;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vec3& scale) const {
  Vec3 s = glm::abs(scale);
  // The field keeps whatever was set and is brought into range only here, so 7 builds along Z.
  int axis = std::clamp(direction_, 0, 2);
  // With radius 0.5, height 2, direction 1 and scale (1, 2, 3), across is 3, the radius 1.5 and
  // the cap centres 4 - 3 = 1 apart.
  float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  float radius = std::abs(radius_) * across;
  // Bullet's capsule height is the distance between the two cap centres.
  float between = std::max(0.0f, std::abs(height_) * s[axis] - 2 * radius);
  switch (axis) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(radius, between);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(radius, between);
    default:
      return std::make_unique<btCapsuleShape>(radius, between);
  }
}

void CapsuleCollider::Reflect(Fields<CapsuleCollider>& f) {
  ReflectCollider(f);
  f.Add("radius", &CapsuleCollider::radius_)
      .Add("height", &CapsuleCollider::height_)
      .Add("direction", &CapsuleCollider::direction_);
}

ENGINE_REGISTER_COMPONENT(CapsuleCollider)

}  // namespace engine
