/*
 * Forwards a component's settings, velocities and forces to the Bullet body held in its proxy.
 * Enabling registers the component with the physics world of its object's scene, and disabling or
 * destroying it takes it out again. Setters store the value first and then tell the world, if
 * there is one. Velocity and force calls go straight to Bullet, and do nothing while no proxy
 * exists or the body is kinematic.
 */
#include "engine/physics/Rigidbody.h"

#include <glm/geometric.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Null until the proxy exists, so callers must check. The downcast relies on a body's proxy
// holding a btRigidBody.
btRigidBody* BulletBody(const std::unique_ptr<PhysicsProxy>& proxy) {
  return proxy ? static_cast<btRigidBody*>(proxy->object.get()) : nullptr;
}
}  // namespace

Rigidbody::Rigidbody() = default;

// The world keeps raw pointers to its bodies, so one destroyed while still registered has to be
// taken out here.
Rigidbody::~Rigidbody() {
  if (world_) world_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
  PhysicsWorld::Of(*gameObject()).AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveBody(*this);
}

// Without a world the new value just stays in its field.
void Rigidbody::SettingsChanged() {
  if (world_) world_->BodyChanged(*this);
}

void Rigidbody::setMass(float mass) {
  mass_ = mass;
  SettingsChanged();
}

void Rigidbody::setDrag(float drag) {
  drag_ = drag;
  SettingsChanged();
}

void Rigidbody::setAngularDrag(float drag) {
  angularDrag_ = drag;
  SettingsChanged();
}

void Rigidbody::setUseGravity(bool use) {
  useGravity_ = use;
  SettingsChanged();
}

void Rigidbody::setIsKinematic(bool kinematic) {
  isKinematic_ = kinematic;
  SettingsChanged();
}

void Rigidbody::setConstraints(int constraints) {
  constraints_ = constraints;
  SettingsChanged();
}

Vec3 Rigidbody::velocity() const {
  btRigidBody* rb = BulletBody(proxy_);
  return rb ? ToVec3(rb->getLinearVelocity()) : Vec3(0);
}

void Rigidbody::setVelocity(const Vec3& velocity) {
  btRigidBody* rb = BulletBody(proxy_);
  // Bullet's setter ignores the linear factor, so it is applied here; a factor of 0 keeps a frozen
  // axis still.
  if (rb && !isKinematic_) rb->setLinearVelocity(ToBt(velocity) * rb->getLinearFactor());
}

Vec3 Rigidbody::angularVelocity() const {
  btRigidBody* rb = BulletBody(proxy_);
  return rb ? ToVec3(rb->getAngularVelocity()) : Vec3(0);
}

void Rigidbody::setAngularVelocity(const Vec3& velocity) {
  btRigidBody* rb = BulletBody(proxy_);
  if (rb && !isKinematic_) rb->setAngularVelocity(ToBt(velocity) * rb->getAngularFactor());
}

Vec3 Rigidbody::position() const {
  return transform().position();
}

void Rigidbody::MovePosition(const Vec3& position) {
  // Only stored here; a later call before the step replaces it.
  movePosition_ = position;
}

void Rigidbody::MoveRotation(const Quat& rotation) {
  moveRotation_ = glm::normalize(rotation);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  btRigidBody* rb = BulletBody(proxy_);
  if (!rb || isKinematic_) return;
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      rb->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet multiplies forces by the inverse mass, so dividing by it first cancels the mass: at
      // mass 2, f / 0.5 = 2f gives acceleration f.
      rb->applyCentralForce(f / rb->getInvMass());
      break;
    case ForceMode::Impulse:
      rb->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      rb->setLinearVelocity(rb->getLinearVelocity() + f * rb->getLinearFactor());
      break;
  }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  btRigidBody* rb = BulletBody(proxy_);
  if (!rb || isKinematic_) return;
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      rb->applyTorque(t);
      break;
    case ForceMode::Acceleration: {
      // Torque = world inertia * angular acceleration.
      const btMatrix3x3& basis = rb->getWorldTransform().getBasis();
      // The inertia is diagonal only in the body's frame: rotate in, scale per axis, rotate back.
      // Unrotated with inertia (1, 2, 3), t = (0, 4, 0) gives torque (0, 8, 0).
      rb->applyTorque(basis * ((basis.transpose() * t) * rb->getLocalInertia()));
      break;
    }
    case ForceMode::Impulse:
      rb->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
      break;
  }
}

void Rigidbody::AddExplosionForce(float force, const Vec3& position, float radius,
                                  float upwardsModifier, ForceMode mode) {
  btRigidBody* rb = BulletBody(proxy_);
  if (!rb || isKinematic_) return;
  world_->Prepare();  // the body may have been placed or made this very frame
  Vec3 centre = ToVec3(rb->getCenterOfMassPosition());
  float distance = glm::length(centre - position);
  if (radius > 0 && distance > radius) return;
  // Lowering the origin turns the direction only; distance and falloff use the real position.
  // Centre (3, 0, 0), position 0 and modifier 4 give (0.6, 0.8, 0); with force 100 and radius 10
  // the push is 70 along it.
  Vec3 direction = centre - (position - Vec3(0, upwardsModifier, 0));
  float length = glm::length(direction);
  // A centre on the lowered origin has no direction, so push straight up instead of dividing by
  // zero.
  direction = length > 1e-6f ? direction / length : Vec3(0, 1, 0);
  float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
  AddForce(direction * (force * falloff), mode);
}

void Rigidbody::Reflect(Fields<Rigidbody>& f) {
  f.Add("mass", &Rigidbody::mass_)
      .Add("drag", &Rigidbody::drag_)
      .Add("horizontalDragOnly", &Rigidbody::horizontalDragOnly_)
      .Add("angularDrag", &Rigidbody::angularDrag_)
      .Add("useGravity", &Rigidbody::useGravity_)
      .Add("isKinematic", &Rigidbody::isKinematic_)
      .Add("constraints", &Rigidbody::constraints_);
}

ENGINE_REGISTER_COMPONENT(Rigidbody)

}  // namespace engine
