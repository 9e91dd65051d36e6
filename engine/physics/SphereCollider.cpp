/*
 * Builds a Bullet sphere from the collider's radius and the object's scale, and offers that radius
 * as a reflected field.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "engine/assets/FieldCodec.h"

namespace engine {

void SphereCollider::setRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vec3& scale) const {
  // Signs are dropped before the largest axis is picked: radius 0.5 at scale (-3, 1, 2) gives 1.5.
  Vec3 s = glm::abs(scale);
  return std::make_unique<btSphereShape>(std::abs(radius_) * std::max({s.x, s.y, s.z}));
}

void SphereCollider::Reflect(Fields<SphereCollider>& f) {
  ReflectCollider(f);
  f.Add("radius", &SphereCollider::radius_);
}

ENGINE_REGISTER_COMPONENT(SphereCollider)

}  // namespace engine
