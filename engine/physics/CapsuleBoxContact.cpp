/*
 * Gives Bullet its own contact computation for a capsule against a box, adding at most one point
 * per call. UseCapsuleBoxContacts registers a factory for each order of the two shapes, and the
 * dispatcher makes CapsuleBoxAlgorithm objects through them. processCollision brings the capsule
 * into the box's frame, finds the closest points of its segment and the box, and turns the result
 * back into world space for the pair's manifold. A segment that touches or enters the box gives no
 * direction between closest points, so the nearest face supplies one.
 */
#include "engine/physics/CapsuleBoxContact.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <cmath>

#include "engine/physics/ShapeOverlap.h"

namespace engine {

namespace {

struct Contact {
  btVector3 normalOnBox;  // from the box toward the capsule, world space
  btVector3 pointOnBox;
  btScalar depth;  // negative while they overlap
};

// Where a segment point that reached into the box leaves it: through the nearest face.
Contact PushOutThroughNearestFace(const btVector3& inside, const btVector3& half, btScalar radius) {
  int axis = 0;
  // Room is the distance to the nearer face on an axis. With half extents (1, 2, 3) and the point
  // (0.5, 0, 0) the rooms are 0.5, 2 and 3, so the way out is +x; a radius of 0.25 then gives a
  // depth of -0.5 - 0.25 = -0.75. On a tie the lower axis stays.
  btScalar room = half[0] - std::abs(inside[0]);
  for (int a = 1; a < 3; ++a) {
    btScalar r = half[a] - std::abs(inside[a]);
    if (r < room) {
      room = r;
      axis = a;
    }
  }
  btVector3 normal(0, 0, 0);
  normal[axis] = inside[axis] < 0 ? -1 : 1;
  btVector3 onFace = inside;
  onFace[axis] = normal[axis] * half[axis];
  return {normal, onFace, -room - radius};
}

// In the box's frame.
Contact CapsuleBoxContactOf(const RoundedSegment& capsule, const btVector3& half) {
  SegmentBoxClosest closest = ClosestPointsOfSegmentAndBox(capsule.p, capsule.q, half);
  // Below a distance of about 1e-6 the division further down would have no reliable direction, or
  // would divide by zero.
  if (closest.distanceSquared <= 1e-12f) {
    return PushOutThroughNearestFace(closest.onSegment, half, capsule.radius);
  }
  btScalar distance = std::sqrt(closest.distanceSquared);
  // A segment 0.3 from the box with radius 0.5 gives a depth of -0.2, an overlap; with radius 0.2
  // it gives a gap of 0.1.
  return {(closest.onSegment - closest.onBox) / distance, closest.onBox, distance - capsule.radius};
}

class CapsuleBoxAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                      const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                      bool swapped)
      : btActivatingCollisionAlgorithm(info, body0, body1), swapped_(swapped) {
    const btCollisionObject* capsule = (swapped ? body1 : body0)->getCollisionObject();
    const btCollisionObject* box = (swapped ? body0 : body1)->getCollisionObject();
    if (m_dispatcher->needsCollision(capsule, box)) {
      // The capsule goes first whichever way the pair came, which makes the box the second body.
      // If the dispatcher wants no collision, manifold_ stays null and processCollision returns
      // early.
      manifold_ = m_dispatcher->getNewManifold(capsule, box);
    }
  }
  ~CapsuleBoxAlgorithm() override {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                        btManifoldResult* result) override {
    if (!manifold_) return;
    const btCollisionObjectWrapper* capsuleObject = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* boxObject = swapped_ ? body0 : body1;
    const btTransform& boxPlace = boxObject->getWorldTransform();
    std::optional<RoundedSegment> capsule =
        AsRoundedSegment(*capsuleObject->getCollisionShape(),
                         boxPlace.inverse() * capsuleObject->getWorldTransform());
    if (!capsule) return;  // registered for capsules only
    const auto& box = static_cast<const btBoxShape&>(*boxObject->getCollisionShape());
    result->setPersistentManifold(manifold_);
    // Bullet stores a box's half extents less its margin; this call gives the full ones.
    Contact contact = CapsuleBoxContactOf(*capsule, box.getHalfExtentsWithMargin());
    // The manifold's second body is the box: Bullet takes the normal and point as on it.
    if (contact.depth < manifold_->getContactBreakingThreshold()) {
      result->addContactPoint(boxPlace.getBasis() * contact.normalOnBox,
                              boxPlace * contact.pointOnBox, contact.depth);
    }
    // Runs even when no point was added, so that old points whose bodies have moved apart are
    // dropped.
    result->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;  // no continuous collision
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
  }

  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    explicit CreateFunc(bool swapped) { m_swapped = swapped; }
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override {
      // The memory belongs to the dispatcher, so the object is built in place and must not be
      // freed with delete.
      void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
      return new (memory) CapsuleBoxAlgorithm(info, body0, body1, m_swapped);
    }
  };

 private:
  btPersistentManifold* manifold_ = nullptr;
  bool swapped_;
};

}  // namespace

void UseCapsuleBoxContacts(btCollisionDispatcher& dispatcher) {
  // The dispatcher keeps bare pointers to these factories, so they are static and not locals that
  // end with the call.
  static CapsuleBoxAlgorithm::CreateFunc capsuleFirst(false);
  static CapsuleBoxAlgorithm::CreateFunc boxFirst(true);
  dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                         &capsuleFirst);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxFirst);
}

}  // namespace engine
