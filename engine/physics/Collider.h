#pragma once
// Colliders: the shapes a scene object has for contacts and queries. Box, sphere and capsule
// derive from Collider. A collider belongs to the nearest active rigid body on its object or an
// ancestor (several colliders of one body form a compound shape); without one it is static.
//
// Contact rules (checked after every physics step, in a fixed order):
// - A trigger reports enter, stay and exit against any other collider, trigger or solid, when at
//   least one of the two belongs to a rigid body (kinematic or not). Two colliders without a
//   rigid body never report anything, so a static trigger ignores the static level.
// - Two solid colliders collide (push apart and report collision enter, stay and exit) when at
//   least one belongs to a non-kinematic rigid body. A kinematic body pushes dynamic bodies and
//   is not pushed back; kinematic against kinematic or static reports nothing.
// - Colliders of the same rigid body never touch each other, nor do colliders whose layers
//   ignore each other (Physics::IgnoreLayerCollision), nor a trigger and a collider whose
//   layers' triggers ignore each other (Physics::IgnoreLayerTriggers). Solids whose layers'
//   collision reports are ignored collide without callbacks (IgnoreLayerCollisionReports).
// - Events go to every component (enabled or not) of the collider's object and, when the
//   collider sits on a child of its body's object, of the body's object too; objects that are
//   inactive or being destroyed get nothing.
// - A collider that is disabled, deactivated or destroyed while touching gives its exits at once,
//   before it leaves; re-enabling it gives enter again after the next step.
// - The attachment to a rigid body, and where colliders on children sit in their body, are
//   worked out when a collider or body is enabled or a collider's settings change (and when a
//   collider's direct parent changes); the object's scale is taken into the shape.
#include <memory>
#include <span>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct PhysicsProxy;

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool trigger);
  // Centre of the shape in the object's own space.
  const Vec3& center() const { return center_; }
  void setCenter(const Vec3& center);
  // The rigid body this collider is part of; null for a static collider or before the first step.
  Rigidbody* attachedRigidbody() const { return attached_; }

  // The shape scaled by the object's scale, centred on the origin of the collider's frame.
  virtual std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const = 0;
  // The centre scaled by the object's scale.
  Vec3 ScaledCenter(const Vec3& scale) const { return center_ * scale; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Derived setters call this so that the shape is rebuilt before the next step.
  void ShapeChanged();

  template <class T>
  static void ReflectCollider(Fields<T>& f) {
    f.Add("isTrigger", static_cast<bool T::*>(&Collider::isTrigger_))
        .Add("center", static_cast<Vec3 T::*>(&Collider::center_));
  }

 private:
  friend class PhysicsWorld;

  bool isTrigger_ = false;
  Vec3 center_{0, 0, 0};

  // Bookkeeping of the world.
  PhysicsWorld* world_ = nullptr;
  Rigidbody* attached_ = nullptr;
  std::unique_ptr<PhysicsProxy> proxy_;  // own Bullet object: triggers and static colliders
  const Transform* builtParent_ = nullptr;
  std::size_t worldIndex_ = 0;
  // Its place in the world's order of enabling, which orders contact pairs and their callbacks:
  // unlike the handle slot, it does not depend on what earlier scenes freed.
  std::uint32_t order_ = 0;
  bool needsAttach_ = false;
};

// One point of a collision, seen from the receiving side.
struct ContactPoint {
  Vec3 point;
  Vec3 normal;       // points from the other collider toward this one
  float separation;  // negative while the shapes overlap
};

// What OnCollisionEnter, Stay and Exit receive.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's body; null when static
  GameObject* gameObject = nullptr;
  std::span<const ContactPoint> contacts;  // empty on exit
  Vec3 relativeVelocity{0, 0, 0};          // this body's velocity minus the other's
};

}  // namespace engine
