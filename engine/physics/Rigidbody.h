#pragma once
// A rigid body: puts its object (and the colliders on it and its children) under the physics
// simulation. Each fixed step the object's transform is read before the step (a position or
// rotation set directly is a teleport that keeps the velocity) and written after it.
// Sleeping is off: gameplay bodies are always simulated.
//
// Velocities are in units and radians per second. Drag slows the body by v <- v / (1 + drag * dt)
// each step; the same rule holds for angular drag. With horizontalDragOnly the vertical part is
// left alone: characters whose run a strong drag bounds still fall at gravity's pace.
#include <memory>
#include <optional>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Collider;
class PhysicsWorld;
struct PhysicsProxy;

enum class ForceMode {
  Force,           // mass * distance / s^2, spread over the next step
  Acceleration,    // distance / s^2, ignores the mass
  Impulse,         // mass * distance / s, at once
  VelocityChange,  // distance / s, at once, ignores the mass
};

// Freeze flags of Rigidbody::constraints, combined with |.
namespace RigidbodyConstraints {
enum : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
}

class Rigidbody : public Component {
  ENGINE_COMPONENT(Rigidbody)
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void setMass(float mass);
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);
  bool horizontalDragOnly() const { return horizontalDragOnly_; }
  void setHorizontalDragOnly(bool only) { horizontalDragOnly_ = only; }
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);
  // A kinematic body is moved only by its transform and MovePosition; forces do nothing.
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool kinematic);
  int constraints() const { return constraints_; }
  void setConstraints(int constraints);

  Vec3 velocity() const;
  void setVelocity(const Vec3& velocity);  // frozen axes stay still
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& velocity);
  // The body's world position (its object's position, up to the last step).
  Vec3 position() const;

  // Moves the body to the position during the next step: a kinematic body sweeps there and
  // pushes what is in the way; a dynamic body is placed there.
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  // Pushes the body away from `position` with force * (1 - distance / radius), nothing beyond
  // the radius (radius 0: full force at any distance). The direction is taken from a point
  // `upwardsModifier` below the position, which lifts the push.
  void AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(Fields<Rigidbody>& f);

 private:
  friend class PhysicsWorld;
  friend struct PhysicsProxy;
  void SettingsChanged();

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool horizontalDragOnly_ = false;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  int constraints_ = RigidbodyConstraints::None;

  // Bookkeeping of the world.
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<PhysicsProxy> proxy_;  // its Bullet body, made when it is enabled
  std::vector<Collider*> parts_;         // solid colliders of the compound, by child index
  std::optional<Vec3> movePosition_;
  std::optional<Quat> moveRotation_;
  std::size_t worldIndex_ = 0;
  bool shapeDirty_ = true;
};

}  // namespace engine
