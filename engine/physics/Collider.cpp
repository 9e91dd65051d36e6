/*
 * Ties a collider to its physics world: enabling adds it, disabling or destruction removes it, and
 * changed settings are passed on while it has a world.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
  if (world_) world_->RemoveCollider(*this, false);
}

void Collider::OnEnable() {
  PhysicsWorld::Of(*gameObject()).AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(*this, true);
}

void Collider::setIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  // A different kind of contact: the old ones end and new ones begin.
  PhysicsWorld* world = world_;
  if (world) world->RemoveCollider(*this, true);
  // Flipped between removal and adding, so the removal runs with the old value and the add with
  // the new.
  isTrigger_ = trigger;
  if (world && isActiveAndEnabled()) world->AddCollider(*this);
}

void Collider::setCenter(const Vec3& center) {
  center_ = center;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (world_) world_->ColliderChanged(*this);
}

}  // namespace engine
