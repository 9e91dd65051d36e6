#include "engine/physics/ShapeOverlap.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <array>

namespace engine {

namespace {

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
      if (denominator > kEpsilon) {
        s = std::clamp((b * f - c * e) / denominator, btScalar(0), btScalar(1));
      }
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

btVector3 ClampToBox(const btVector3& point, const btVector3& half) {
  return {std::clamp(point.x(), -half.x(), half.x()), std::clamp(point.y(), -half.y(), half.y()),
          std::clamp(point.z(), -half.z(), half.z())};
}

bool RoundedSegmentTouchesBox(const RoundedSegment& segment, const btBoxShape& box,
                              const btTransform& placeBox, float slop) {
  SegmentBoxClosest closest = ClosestPointsOfSegmentAndBox(
      placeBox.invXform(segment.p), placeBox.invXform(segment.q), box.getHalfExtentsWithMargin());
  btScalar reach = segment.radius + slop;
  return closest.distanceSquared <= reach * reach;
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

// The squared distance from the segment's points to the box is a convex function of the segment
// parameter, and a quadratic one between the parameters where the segment crosses a face plane:
// on each such piece every axis lies wholly below, within or above the box, so the piece's
// minimum has a closed form.
SegmentBoxClosest ClosestPointsOfSegmentAndBox(const btVector3& p, const btVector3& q,
                                               const btVector3& half) {
  constexpr btScalar kEpsilon = 1e-9f;
  btVector3 d = q - p;
  std::array<btScalar, 8> cuts{0, 1};
  std::size_t count = 2;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(d[axis]) <= kEpsilon) continue;
    for (btScalar face : {-half[axis], half[axis]}) {
      btScalar t = (face - p[axis]) / d[axis];
      if (t > 0 && t < 1) cuts[count++] = t;
    }
  }
  for (std::size_t i = 2; i < count; ++i) {  // insertion sort of at most six cuts
    for (std::size_t j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
  }
  SegmentBoxClosest best{p, ClampToBox(p, half), (p - ClampToBox(p, half)).length2()};
  for (std::size_t i = 0; i + 1 < count; ++i) {
    btScalar from = cuts[i];
    btScalar to = cuts[i + 1];
    btVector3 middle = p + d * ((from + to) / 2);
    btVector3 face = ClampToBox(middle, half);
    btScalar slope = 0;
    btScalar curvature = 0;
    for (int axis = 0; axis < 3; ++axis) {
      if (face[axis] == middle[axis]) continue;  // within the box along this axis
      slope += (p[axis] - face[axis]) * d[axis];
      curvature += d[axis] * d[axis];
    }
    btScalar t = curvature > kEpsilon ? std::clamp(-slope / curvature, from, to) : from;
    btVector3 onSegment = p + d * t;
    btVector3 onBox = ClampToBox(onSegment, half);
    btScalar distanceSquared = (onSegment - onBox).length2();
    if (distanceSquared < best.distanceSquared) best = {onSegment, onBox, distanceSquared};
  }
  return best;
}

bool ConvexShapesTouch(const btCollisionShape& a, const btTransform& placeA,
                       const btCollisionShape& b, const btTransform& placeB, float slop) {
  if (!a.isConvex() || !b.isConvex()) return false;
  std::optional<RoundedSegment> roundA = AsRoundedSegment(a, placeA);
  std::optional<RoundedSegment> roundB = AsRoundedSegment(b, placeB);
  if (roundA && roundB) return RoundedSegmentsTouch(*roundA, *roundB, slop);
  if (roundA && b.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    return RoundedSegmentTouchesBox(*roundA, static_cast<const btBoxShape&>(b), placeB, slop);
  }
  if (roundB && a.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    return RoundedSegmentTouchesBox(*roundB, static_cast<const btBoxShape&>(a), placeA, slop);
  }
  return ConvexCoresTouch(static_cast<const btConvexShape&>(a), placeA,
                          static_cast<const btConvexShape&>(b), placeB, slop);
}

}  // namespace engine
