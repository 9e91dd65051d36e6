#include "engine/physics/ShapeOverlap.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <optional>

namespace engine {

namespace {

// A sphere or a capsule: every point within `radius` of the segment from p to q.
struct RoundedSegment {
  btVector3 p;
  btVector3 q;
  btScalar radius;
};

std::optional<RoundedSegment> AsRoundedSegment(const btCollisionShape& shape,
                                               const btTransform& place) {
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      btScalar radius = static_cast<const btSphereShape&>(shape).getRadius();
      return RoundedSegment{place.getOrigin(), place.getOrigin(), radius};
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      btVector3 half(0, 0, 0);
      half[capsule.getUpAxis()] = capsule.getHalfHeight();
      btVector3 axis = place.getBasis() * half;
      return RoundedSegment{place.getOrigin() - axis, place.getOrigin() + axis,
                            capsule.getRadius()};
    }
    default:
      return std::nullopt;
  }
}

// Squared distance between the segments p1-q1 and p2-q2 (closest points by clamped parameters).
btScalar SegmentDistanceSquared(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                                const btVector3& q2) {
  constexpr btScalar kEpsilon = 1e-9f;
  btVector3 d1 = q1 - p1;
  btVector3 d2 = q2 - p2;
  btVector3 r = p1 - p2;
  btScalar a = d1.dot(d1);
  btScalar e = d2.dot(d2);
  btScalar f = d2.dot(r);
  btScalar s = 0;
  btScalar t = 0;
  if (a <= kEpsilon && e <= kEpsilon) return r.length2();
  if (a <= kEpsilon) {
    t = std::clamp(f / e, btScalar(0), btScalar(1));
  } else {
    btScalar c = d1.dot(r);
    if (e <= kEpsilon) {
      s = std::clamp(-c / a, btScalar(0), btScalar(1));
    } else {
      btScalar b = d1.dot(d2);
      btScalar denominator = a * e - b * b;
      if (denominator > kEpsilon)
        s = std::clamp((b * f - c * e) / denominator, btScalar(0), btScalar(1));
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, btScalar(0), btScalar(1));
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
      }
    }
  }
  return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

bool RoundedSegmentsTouch(const RoundedSegment& a, const RoundedSegment& b, float slop) {
  btScalar reach = a.radius + b.radius + slop;
  return SegmentDistanceSquared(a.p, a.q, b.p, b.q) <= reach * reach;
}

bool SphereTouchesBox(const RoundedSegment& sphere, const btBoxShape& box,
                      const btTransform& placeBox, float slop) {
  btVector3 local = placeBox.invXform(sphere.p);
  const btVector3& half = box.getHalfExtentsWithMargin();
  btVector3 nearest(std::clamp(local.x(), -half.x(), half.x()),
                    std::clamp(local.y(), -half.y(), half.y()),
                    std::clamp(local.z(), -half.z(), half.z()));
  btScalar reach = sphere.radius + slop;
  return (local - nearest).length2() <= reach * reach;
}

bool IsSphere(const std::optional<RoundedSegment>& shape) {
  return shape && shape->p == shape->q;
}

// Any other convex pair: GJK on the shapes' cores, then their margins (Bullet rounds every
// convex shape by its margin).
bool ConvexCoresTouch(const btConvexShape& a, const btTransform& placeA, const btConvexShape& b,
                      const btTransform& placeB, float slop) {
  btGjkEpaSolver2::sResults result;
  btVector3 guess = placeB.getOrigin() - placeA.getOrigin();
  if (!btGjkEpaSolver2::Distance(&a, placeA, &b, placeB, guess, result)) {
    // The cores overlap, or GJK gave up, which happens only when they (nearly) do.
    return true;
  }
  return result.distance - a.getMargin() - b.getMargin() <= slop;
}

}  // namespace

bool ConvexShapesTouch(const btCollisionShape& a, const btTransform& placeA,
                       const btCollisionShape& b, const btTransform& placeB, float slop) {
  if (!a.isConvex() || !b.isConvex()) return false;
  std::optional<RoundedSegment> roundA = AsRoundedSegment(a, placeA);
  std::optional<RoundedSegment> roundB = AsRoundedSegment(b, placeB);
  if (roundA && roundB) return RoundedSegmentsTouch(*roundA, *roundB, slop);
  if (IsSphere(roundA) && b.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    return SphereTouchesBox(*roundA, static_cast<const btBoxShape&>(b), placeB, slop);
  }
  if (IsSphere(roundB) && a.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    return SphereTouchesBox(*roundB, static_cast<const btBoxShape&>(a), placeA, slop);
  }
  return ConvexCoresTouch(static_cast<const btConvexShape&>(a), placeA,
                          static_cast<const btConvexShape&>(b), placeB, slop);
}

}  // namespace engine
