#pragma once
// A capsule collider along one axis of the object's own space (direction 0 = X, 1 = Y, 2 = Z).
// The height is the full length, caps included; a height below twice the radius makes a sphere.
// The radius scales with the larger of the two other axes of the object's scale.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  ENGINE_COMPONENT(CapsuleCollider)
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);
  float height() const { return height_; }
  void setHeight(float height);
  int direction() const { return direction_; }
  void setDirection(int direction);

  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
  static void Reflect(Fields<CapsuleCollider>& f);

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

}  // namespace engine
