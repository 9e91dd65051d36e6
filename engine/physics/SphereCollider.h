#pragma once
// A sphere collider; the radius grows with the largest axis of the object's scale.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  ENGINE_COMPONENT(SphereCollider)
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);

  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
  static void Reflect(Fields<SphereCollider>& f);

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
