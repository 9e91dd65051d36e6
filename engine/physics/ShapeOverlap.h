#pragma once
// Internal to engine/physics: the geometry of placed Bullet shapes that the engine works out
// itself rather than through Bullet's general convex solver.
//
// Triggers need only whether two shapes touch, and working that out directly costs a fraction of
// Bullet's narrow phase, which keeps contact points and runs a penetration solver for deep
// overlaps. Capsules resting on boxes (every stickman on the ground) get their contact from the
// closest points of a segment and a box (CapsuleBoxContact.h).
#include <btBulletCollisionCommon.h>

#include <optional>

namespace engine {

// A sphere or a capsule: every point within `radius` of the segment from p to q.
struct RoundedSegment {
  btVector3 p;
  btVector3 q;
  btScalar radius;
};

// The shape as a rounded segment in world space; none for shapes other than spheres and capsules.
std::optional<RoundedSegment> AsRoundedSegment(const btCollisionShape& shape,
                                               const btTransform& place);

// The closest points of the segment p-q and the box of half extents `half` centred on the origin
// (both in the box's frame). A zero distance means the segment reaches into the box.
struct SegmentBoxClosest {
  btVector3 onSegment;
  btVector3 onBox;
  btScalar distanceSquared;
};
SegmentBoxClosest ClosestPointsOfSegmentAndBox(const btVector3& p, const btVector3& q,
                                               const btVector3& half);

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
