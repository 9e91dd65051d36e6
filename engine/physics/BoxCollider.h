#pragma once
// A box collider: an axis-aligned box of the object's own space.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  ENGINE_COMPONENT(BoxCollider)
 public:
  const Vec3& size() const { return size_; }
  void setSize(const Vec3& size);

  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
  static void Reflect(Fields<BoxCollider>& f);

 private:
  Vec3 size_{1, 1, 1};
};

}  // namespace engine
