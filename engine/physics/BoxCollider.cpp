/*
 * Builds a Bullet box shape from the collider's size and a given scale, and calls ShapeChanged
 * when the size is set.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/assets/FieldCodec.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void BoxCollider::setSize(const Vec3& size) {
  size_ = size;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vec3& scale) const {
  // Bullet takes half extents: size 2 at scale -3 gives |-6| * 0.5 = 3. Without abs a mirrored
  // scale would make them negative.
  return std::make_unique<btBoxShape>(ToBt(glm::abs(size_ * scale) * 0.5f));
}

void BoxCollider::Reflect(Fields<BoxCollider>& f) {
  ReflectCollider(f);
  f.Add("size", &BoxCollider::size_);
}

ENGINE_REGISTER_COMPONENT(BoxCollider)

}  // namespace engine
