#pragma once
// Internal to engine/physics: whether two placed Bullet shapes touch, without a contact manifold.
// Triggers need only that answer, and working it out directly costs a fraction of Bullet's
// narrow phase, which keeps contact points and runs a penetration solver for deep overlaps.
#include <btBulletCollisionCommon.h>

namespace engine {

// Whether two convex shapes come within `slop` of each other (touching or overlapping).
bool ConvexShapesTouch(const btCollisionShape& a, const btTransform& placeA,
                       const btCollisionShape& b, const btTransform& placeB, float slop);

// Calls touching(partA, partB) for every pair of parts of two collision objects that touch. A
// part is a child index of a compound shape, or -1 for a plain shape.
template <class Touching>
void ForEachTouchingPart(const btCollisionObject& a, const btCollisionObject& b, float slop,
                         const Touching& touching) {
  auto forEachPart = [](const btCollisionObject& object, const auto& fn) {
    const btCollisionShape& shape = *object.getCollisionShape();
    const btTransform& place = object.getWorldTransform();
    if (!shape.isCompound()) {
      if (shape.isConvex()) fn(-1, shape, place);
      return;
    }
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
      fn(i, *compound.getChildShape(i), place * compound.getChildTransform(i));
    }
  };
  forEachPart(a, [&](int partA, const btCollisionShape& shapeA, const btTransform& placeA) {
    forEachPart(b, [&](int partB, const btCollisionShape& shapeB, const btTransform& placeB) {
      if (ConvexShapesTouch(shapeA, placeA, shapeB, placeB, slop)) touching(partA, partB);
    });
  });
}

}  // namespace engine
