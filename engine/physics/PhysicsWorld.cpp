/*
 * Runs one scene's Bullet world and turns its contacts into callbacks on components. Arriving
 * colliders and bodies are only noted; Prepare attaches them, builds shapes and copies transforms
 * into Bullet before a step, an overlap query or a raycast. Solid colliders under a body become
 * parts of its shape, while triggers and colliders without a body get a proxy of their own. A step
 * prepares, applies drag, runs Bullet, writes transforms back, gathers the touching pairs,
 * compares them with the last step's and delivers the events, in that order. Pairs stay sorted by
 * a key made of two colliders' order numbers, which the comparison and later lookups both rely on.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleBoxContact.h"
#include "engine/physics/ContactSolver.h"
#include "engine/physics/LayeredBroadphase.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeOverlap.h"

namespace engine {

namespace {

// Manifold points farther apart than this do not count as touching.
constexpr float kContactSlop = 0.01f;

// The user pointer is set where the Bullet objects are made, in AddBody and BuildOwnProxy. It is
// the way back from anything Bullet reports to the colliders here.
PhysicsProxy* ProxyOf(const btCollisionObject* object) {
  return static_cast<PhysicsProxy*>(object->getUserPointer());
}

class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    // The layers first, from the bits on the broadphase proxies themselves: most of the pairs a
    // crowd makes (one side among itself) end here without a look at the objects.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
      return false;
    }
    const PhysicsProxy* a = ProxyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const PhysicsProxy* b = ProxyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    return a && b && PhysicsWorld::ShouldPair(*a, *b);
  }
};

// Bullet's dispatcher, knowing the world whose triggers it tests.
class TriggerDispatcher : public btCollisionDispatcher {
 public:
  // Bullet's near callback is a plain function pointer with no room for context, so NearCallback
  // gets its world by casting the dispatcher it is handed to this type.
  TriggerDispatcher(btCollisionConfiguration* configuration, PhysicsWorld& world)
      : btCollisionDispatcher(configuration), world(world) {}
  PhysicsWorld& world;
};

// Relies on the flags of the three axes being neighbouring bits, x first. With the flags for x and
// z set the result is (0, 1, 0), and Bullet multiplies motion by it, so a 0 freezes that axis.
btVector3 AxisFactors(int constraints, int firstFlag) {
  auto free = [&](int axis) { return (constraints & (firstFlag << axis)) ? 0.0f : 1.0f; };
  return {free(0), free(1), free(2)};
}

bool LiveInHierarchy(const GameObject& object) {
  return object.activeInHierarchy() && !object.destroyRequested();
}

}  // namespace

// --- proxies ---------------------------------------------------------------------------------

PhysicsProxy::PhysicsProxy() = default;
PhysicsProxy::~PhysicsProxy() = default;

bool PhysicsProxy::HasDynamicBody() const {
  return body && !body->isKinematic();
}

// Turns the child index Bullet reports into a collider. A proxy with one collider ignores the
// index, since Bullet may give -1 for a shape that is not a compound. For a compound the index
// counts through parts_, in the order BuildBodyShape added the children. An index out of range, or
// a body without parts, gives null, which callers must check.
Collider* PhysicsProxy::ColliderAt(int childIndex) const {
  if (single) return single;
  const std::vector<Collider*>& parts = body->parts_;
  if (parts.size() == 1) return parts.front();
  if (childIndex < 0 || childIndex >= static_cast<int>(parts.size())) return nullptr;
  return parts[static_cast<std::size_t>(childIndex)];
}

// Decides by kind, after the layers have agreed. Colliders of one body never pair. A pair with a
// trigger needs a body on either side, kinematic or not, so a static trigger ignores static
// ground. Two solids need a dynamic body, as nothing else could be pushed: a kinematic platform
// and a wall make no pair.
bool PhysicsWorld::ShouldPair(const PhysicsProxy& a, const PhysicsProxy& b) {
  if (a.body && a.body == b.body) return false;
  if (a.trigger || b.trigger) return a.body || b.body;
  return a.HasDynamicBody() || b.HasDynamicBody();
}

// The proxy's layer bit, and the layers it meets (for a trigger, those its triggers meet too).
// Both matrices are symmetric, so a pair meets when each one's group is in the other's mask.
int PhysicsProxy::FilterGroup() const {
  return static_cast<int>(1u << (layer & 31));
}

int PhysicsProxy::FilterMask() const {
  return static_cast<int>(LayersMet(layer, trigger));
}

// --- the world -------------------------------------------------------------------------------

namespace {
// Bullet's default pools hold 4,096 contact manifolds and collision algorithms up front (4.4 MB,
// all touched when the pools are made). A level's fights need a few hundred; past the pool, Bullet
// takes more from the heap, so a smaller pool costs nothing but the memory it saves.
btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}
}  // namespace

// The settings must be in place before this runs, since the world starts with the current gravity;
// Of sees to that by installing the system first. The filter and the near callback go in while the
// world is still empty, so no pair is ever made without them.
PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(scene),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>(SmallPools())),
      dispatcher_(std::make_unique<TriggerDispatcher>(configuration_.get(), *this)),
      broadphase_(std::make_unique<LayeredBroadphase>()),
      solver_(std::make_unique<ContactSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), configuration_.get())),
      filter_(std::make_unique<PairFilter>()) {
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  dispatcher_->setNearCallback(&PhysicsWorld::NearCallback);
  UseCapsuleBoxContacts(*dispatcher_);
  // Static colliders sleep and are re-boxed only when their transform moves.
  world_->setForceUpdateAllAabbs(false);
  world_->setGravity(ToBt(Physics::gravity()));
}

// The scene may drop the world while its colliders and bodies still exist, so they are told to
// forget it. Each object leaves Bullet before its proxy is freed, because Bullet holds raw
// pointers to the object and its shape. The pending list must forget the world too, or
// StaticCollidersVersion would call into freed memory.
PhysicsWorld::~PhysicsWorld() {
  if (attachDirty_) AttachedNow(*this);
  for (Collider* c : colliders_) {
    if (c->proxy_) RemoveFromBullet(*c->proxy_);
    c->proxy_.reset();
    c->world_ = nullptr;
    c->attached_ = nullptr;
  }
  for (Rigidbody* b : bodies_) {
    RemoveFromBullet(*b->proxy_);
    b->proxy_.reset();
    b->parts_.clear();
    b->world_ = nullptr;
  }
}

PhysicsWorld& PhysicsWorld::Of(GameObject& object) {
  Physics::Install(Runtime::current());
  return object.scene()->Extension<PhysicsWorld>();
}

// A body's main proxy goes in as a rigid body, which the solver moves. A proxy with a single
// collider is a plain collision object, even when it rides on a body as a trigger does. The
// inWorld flag makes a second call harmless and keeps the static change count to one per entry.
void PhysicsWorld::AddToBullet(PhysicsProxy& proxy) {
  if (proxy.inWorld) return;
  if (proxy.body && !proxy.single) {
    world_->addRigidBody(static_cast<btRigidBody*>(proxy.object.get()), proxy.FilterGroup(),
                         proxy.FilterMask());
  } else {
    world_->addCollisionObject(proxy.object.get(), proxy.FilterGroup(), proxy.FilterMask());
  }
  proxy.inWorld = true;
  if (proxy.IsStatic()) StaticCollidersChanged(proxy.layer, proxy.trigger);
}

// Bullet pairs the proxy anew from its current filter bits.
void PhysicsWorld::RefreshInBullet(PhysicsProxy& proxy) {
  btBroadphaseProxy* handle = proxy.object->getBroadphaseHandle();
  if (!proxy.inWorld || !handle) return;
  // The bits go onto the old handle first: Bullet's refresh destroys that proxy and makes a new
  // one with the group and mask it reads from there.
  handle->m_collisionFilterGroup = proxy.FilterGroup();
  handle->m_collisionFilterMask = proxy.FilterMask();
  world_->refreshBroadphaseProxy(proxy.object.get());
}

void PhysicsWorld::RemoveFromBullet(PhysicsProxy& proxy) {
  if (!proxy.inWorld) return;
  // Serves both kinds of object: the dynamics world recognises a rigid body here and takes it off
  // its body lists as well.
  world_->removeCollisionObject(proxy.object.get());
  proxy.inWorld = false;
  if (proxy.IsStatic()) StaticCollidersChanged(proxy.layer, proxy.trigger);
}

void PhysicsWorld::setGravity(const Vec3& gravity) {
  world_->setGravity(ToBt(gravity));
  // Bodies opt out of Bullet's world gravity and carry their own copy, so a new value reaches them
  // only when their settings are applied again.
  for (Rigidbody* b : bodies_) BodyChanged(*b);
}

// --- colliders and bodies coming and going ----------------------------------------------------

std::uint64_t PhysicsWorld::PairKey(const Collider& a, const Collider& b) {
  // The first collider's number fills the upper half and the second's the lower: orders 3 and 7
  // give 0x0000000300000007. Callers pass the collider with the lower order first, otherwise the
  // same two colliders would have two keys.
  return (std::uint64_t{a.order_} << 32) | b.order_;
}

void PhysicsWorld::AddCollider(Collider& collider) {
  collider.world_ = this;
  collider.worldIndex_ = colliders_.size();
  // A new number at every enabling, not one per collider. A collider switched off and on again
  // therefore has new keys, and events still waiting for its old pairs cannot be mistaken for new
  // ones.
  collider.order_ = ++enabledColliders_;
  colliders_.push_back(&collider);
  // Attaching waits until the next step or query, so that enabling several colliders and a body
  // together builds the body's shape once.
  MarkAttachDirty(collider);
}

// Takes the collider out completely before any callback runs: its pairs are dropped and their
// exits collected, then its proxy or its place in the body's shape goes, then its slot in the
// list. The exits are delivered last, because a callback may add or remove colliders itself and
// must find the lists whole.
void PhysicsWorld::RemoveCollider(Collider& collider, bool notify) {
  std::vector<Event> exits;
  DropPairsOf(collider, exits);
  if (collider.proxy_) {
    RemoveFromBullet(*collider.proxy_);
    collider.proxy_.reset();
  } else if (Rigidbody* body = collider.attached_) {
    std::erase(body->parts_, &collider);
    body->shapeDirty_ = true;
  }
  // The last collider moves into the freed slot, which avoids shifting the list but means
  // colliders_ is not in order of enabling. Removing the last one itself works too: it is written
  // over itself and popped.
  Collider* last = colliders_.back();
  colliders_[collider.worldIndex_] = last;
  last->worldIndex_ = collider.worldIndex_;
  colliders_.pop_back();
  collider.world_ = nullptr;
  collider.attached_ = nullptr;
  collider.needsAttach_ = false;
  if (notify) Deliver(exits);
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
  MarkAttachDirty(collider);
}

void PhysicsWorld::MarkAttachDirty(Collider& collider) {
  collider.needsAttach_ = true;
  // Only the first change since the last attach registers the world, which keeps it from standing
  // in the pending list twice.
  if (!attachDirty_) AttachLater(*this);
  attachDirty_ = true;
}

// Makes the body's proxy with an empty shape and does not add it to Bullet yet. The dirty flag has
// SyncIntoBullet build the real shape and add the body, once its colliders are attached. There is
// no motion state, so transforms are copied by hand in SyncIntoBullet and WriteBack.
void PhysicsWorld::AddBody(Rigidbody& body) {
  body.world_ = this;
  body.worldIndex_ = bodies_.size();
  bodies_.push_back(&body);
  auto proxy = std::make_unique<PhysicsProxy>();
  proxy->shape = std::make_unique<btEmptyShape>();
  btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, proxy->shape.get());
  proxy->object = std::make_unique<btRigidBody>(info);
  proxy->object->setUserPointer(proxy.get());
  proxy->body = &body;
  proxy->owner = body.gameObject();
  proxy->layer = body.gameObject()->layer();
  body.proxy_ = std::move(proxy);
  body.shapeDirty_ = true;
  // Colliders below it now belong to it.
  for (Collider* c : body.gameObject()->GetComponentsInChildren<Collider>()) {
    if (c->world_ == this) MarkAttachDirty(*c);
  }
}

// Colliders are released before the body goes. Each one's link to the body is cleared and the
// collider marked, so the next attach finds another body above it or makes it static, without
// reaching for the parts of a body that has left. Triggers riding on the body lose their proxies
// now, since those point at it.
void PhysicsWorld::RemoveBody(Rigidbody& body) {
  for (Collider* c : colliders_) {
    if (c->attached_ != &body) continue;
    if (c->proxy_) {
      RemoveFromBullet(*c->proxy_);
      c->proxy_.reset();
    }
    c->attached_ = nullptr;
    MarkAttachDirty(*c);
  }
  body.parts_.clear();
  RemoveFromBullet(*body.proxy_);
  body.proxy_.reset();
  Rigidbody* last = bodies_.back();
  bodies_[body.worldIndex_] = last;
  last->worldIndex_ = body.worldIndex_;
  bodies_.pop_back();
  body.world_ = nullptr;
  body.movePosition_.reset();
  body.moveRotation_.reset();
}

void PhysicsWorld::BodyChanged(Rigidbody& body) {
  PhysicsProxy& proxy = *body.proxy_;
  bool wasInWorld = proxy.inWorld;
  // Out and in again: Bullet sorts bodies and pairs by kind when they are added.
  RemoveFromBullet(proxy);
  ApplyBodySettings(body);
  if (wasInWorld) AddToBullet(proxy);
  for (Collider* c : colliders_) {
    if (c->attached_ == &body && c->proxy_ && c->proxy_->inWorld) {
      world_->refreshBroadphaseProxy(c->proxy_->object.get());
    }
  }
}

void PhysicsWorld::ApplyBodySettings(Rigidbody& body) {
  auto* rb = static_cast<btRigidBody*>(body.proxy_->object.get());
  // Both flags and velocities are settled here for the switch between kinematic and dynamic. A
  // body turned kinematic drops the speed it had, which would otherwise still be read from it.
  int flags = rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  btVector3 inertia(0, 0, 0);
  float mass = 0;
  if (body.isKinematic_) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
  } else {
    // Bullet takes a mass of zero to mean an immovable body, so a dynamic one is held just above
    // it.
    mass = std::max(body.mass_, 1e-6f);
    if (body.parts_.empty()) {
      inertia = btVector3(1, 1, 1) * (mass * 0.1f);  // a unit-sized ball for a shapeless body
    } else {
      rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
    }
  }
  rb->setCollisionFlags(flags);
  rb->setMassProps(mass, inertia);
  rb->setDamping(0, 0);  // drag is applied by ApplyDrag: Bullet's form loses a strong drag
  // Without this flag Bullet would write the world's gravity over the body's whenever the body is
  // added or the world's value changes, and a body with gravity switched off would fall.
  rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Comes after setMassProps, because Bullet turns the acceleration into a force with the body's
  // current mass.
  rb->setGravity(body.useGravity_ ? world_->getGravity() : btVector3(0, 0, 0));
  rb->setLinearFactor(AxisFactors(body.constraints_, RigidbodyConstraints::FreezePositionX));
  rb->setAngularFactor(AxisFactors(body.constraints_, RigidbodyConstraints::FreezeRotationX));
  rb->updateInertiaTensor();
  // The body never falls asleep, so a change made from outside takes effect in the next step
  // without waking it.
  rb->forceActivationState(DISABLE_DEACTIVATION);
}

// --- attaching colliders and building shapes ----------------------------------------------------

namespace {
// The nearest enabled body on the collider's object or an ancestor.
Rigidbody* FindBody(Collider& collider) {
  // Starts at the collider's own object and climbs, so the body closest to the collider wins when
  // bodies are nested. A disabled body is passed over and the search goes on above it.
  for (const Transform* t = &collider.transform(); t; t = t->parent()) {
    for (auto& c : t->gameObject().components()) {
      auto* body = dynamic_cast<Rigidbody*>(c.get());
      if (body && body->isActiveAndEnabled()) return body;
    }
  }
  return nullptr;
}
}  // namespace

void PhysicsWorld::AttachPending() {
  if (!attachDirty_) return;
  // Both marks are cleared before the loop, so a collider marked again while this runs registers
  // the world anew and is not forgotten.
  attachDirty_ = false;
  AttachedNow(*this);
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    Collider& c = *colliders_[i];
    if (!c.needsAttach_) continue;
    c.needsAttach_ = false;
    Attach(c);
  }
}

// Undoes the old attachment, then chooses the new one. A collider has either a proxy of its own or
// a place in a body's parts, so one branch is enough to undo it. The old body is marked dirty as
// well as the new one, since both shapes change.
void PhysicsWorld::Attach(Collider& collider) {
  if (collider.proxy_) {
    RemoveFromBullet(*collider.proxy_);
    collider.proxy_.reset();
  } else if (Rigidbody* old = collider.attached_) {
    std::erase(old->parts_, &collider);
    old->shapeDirty_ = true;
  }
  Rigidbody* body = FindBody(collider);
  // A body registered with another world, or not registered yet, cannot carry this collider; it is
  // treated as having none.
  if (body && body->world_ != this) body = nullptr;
  collider.attached_ = body;
  // Remembered so that Prepare can notice the collider's object was given another parent, which
  // may put it under another body.
  collider.builtParent_ = collider.transform().parent();
  if (body && !collider.isTrigger_) {
    body->parts_.push_back(&collider);
    body->shapeDirty_ = true;
  } else {
    BuildOwnProxy(collider);
  }
}

// Gives a trigger or a collider without a body its own Bullet object. The scale is stored because
// it is baked into the shape: SyncIntoBullet compares it and rebuilds when it differs. The object
// is placed before it is added, so its first box is already right, and AddToBullet counts the
// static change.
void PhysicsWorld::BuildOwnProxy(Collider& collider) {
  auto proxy = std::make_unique<PhysicsProxy>();
  Transform& t = collider.transform();
  Vec3 scale = t.lossyScale();
  proxy->shape = collider.CreateShape(scale);
  proxy->builtScale = scale;
  proxy->offset = collider.ScaledCenter(scale);
  proxy->single = &collider;
  proxy->body = collider.attached_;
  proxy->owner = collider.gameObject();
  proxy->layer = collider.gameObject()->layer();
  proxy->trigger = collider.isTrigger_;
  proxy->object = std::make_unique<btCollisionObject>();
  proxy->object->setCollisionShape(proxy->shape.get());
  proxy->object->setUserPointer(proxy.get());
  // A trigger keeps the no-response flag so that the solver would not push anything away from it;
  // its touches are found by NearCallback.
  int flags = proxy->trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  // A collider riding on a body moves every step; a static one sleeps.
  flags |=
      proxy->body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  proxy->object->setCollisionFlags(flags);
  proxy->object->forceActivationState(proxy->body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  SyncProxy(*proxy, t.position(), t.rotation());
  proxy->syncedVersion = t.version();
  AddToBullet(*proxy);
  collider.proxy_ = std::move(proxy);
}

// Builds the body's collision shape from its attached colliders, with Bullet looking on from
// outside: the body is taken out first and added again at the end, since its mass, inertia and box
// all depend on the shape. A body without colliders still gets an empty shape, so that it can move
// and fall.
void PhysicsWorld::BuildBodyShape(Rigidbody& body) {
  PhysicsProxy& proxy = *body.proxy_;
  auto* rb = static_cast<btRigidBody*>(proxy.object.get());
  RemoveFromBullet(proxy);
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> parts;
  Vec3 offset(0, 0, 0);
  const std::vector<Collider*>& colliders = body.parts_;
  Transform& bt = body.transform();
  if (colliders.empty()) {
    shape = std::make_unique<btEmptyShape>();
  } else if (colliders.size() == 1 && colliders.front()->gameObject() == body.gameObject()) {
    // One collider on the body's own object: the body's frame sits on the shape's centre.
    Vec3 scale = bt.lossyScale();
    shape = colliders.front()->CreateShape(scale);
    // With the frame on the shape's centre, the offset links the two positions. For an offset of
    // (0, 1, 0) and no rotation, an object at height 3 stands at 4 in Bullet, and WriteBack
    // subtracts the 1 again.
    offset = colliders.front()->ScaledCenter(scale);
  } else {
    auto compound = std::make_unique<btCompoundShape>();
    Vec3 bodyPosition = bt.position();
    Quat toBody = glm::inverse(bt.rotation());
    for (Collider* c : colliders) {
      Transform& ct = c->transform();
      Vec3 scale = ct.lossyScale();
      Quat rotation = ct.rotation();
      // Each child is placed relative to the body, so the body's world position and rotation are
      // taken out. With an unrotated body at (1, 0, 0), a collider centred at (1, 2, 0) becomes a
      // child at (0, 2, 0). Later moves of that collider within the body do not pass through here
      // unless the shape is marked dirty.
      Vec3 centre = ct.position() + rotation * c->ScaledCenter(scale);
      parts.push_back(c->CreateShape(scale));
      // Children go in by the order of parts_, which ColliderAt depends on. The compound holds
      // them by raw pointer, so proxy.parts owns them.
      compound->addChildShape(
          btTransform(ToBt(toBody * rotation), ToBt(toBody * (centre - bodyPosition))),
          parts.back().get());
    }
    shape = std::move(compound);
  }
  rb->setCollisionShape(shape.get());
  // The old shape is freed here, so the body must already point at the new one. The old compound
  // goes before its old children, which are released on the next line.
  proxy.shape = std::move(shape);
  proxy.parts = std::move(parts);
  proxy.offset = offset;
  proxy.syncedVersion = ~0u;  // placed again from the transform below
  body.shapeDirty_ = false;
  ApplyBodySettings(body);
  AddToBullet(proxy);
}

// --- the step --------------------------------------------------------------------------------

void PhysicsWorld::Prepare() {
  for (Collider* c : colliders_) {
    if (c->transform().parent() != c->builtParent_) MarkAttachDirty(*c);
  }
  AttachPending();
  SyncIntoBullet();
}

// The proxy remembers the layer its filter bits came from, and a difference from the object's
// layer means they are out of date. For a static collider both layers are counted as changed: a
// list kept for the old layer loses it and one for the new layer gains it.
void PhysicsWorld::SyncLayer(PhysicsProxy& proxy) {
  int layer = proxy.owner->layer();
  if (layer == proxy.layer) return;
  if (proxy.IsStatic()) {
    StaticCollidersChanged(proxy.layer, proxy.trigger);
    StaticCollidersChanged(layer, proxy.trigger);
  }
  proxy.layer = layer;
  RefreshInBullet(proxy);
}

void PhysicsWorld::SyncProxy(PhysicsProxy& proxy, const Vec3& ownerPosition,
                             const Quat& ownerRotation) {
  btTransform placed(ToBt(ownerRotation), ToBt(ownerPosition + ownerRotation * proxy.offset));
  proxy.object->setWorldTransform(placed);
  // Static colliders sleep and Bullet's step skips their boxes, so the box is renewed on the spot.
  // A proxy on a body stays awake and is boxed by the step itself.
  if (proxy.inWorld && !proxy.body) {
    world_->updateSingleAabb(proxy.object.get());
    StaticCollidersChanged(proxy.layer, proxy.trigger);
  }
  aabbsStale_ = true;
}

// Copies what changed on the engine's side into Bullet, bodies first and then the colliders with
// their own proxies. A transform is known to be unchanged by its version number, which makes an
// idle object cost one comparison. WriteBack stores the version after its own write, so the
// simulation's moves are not taken for outside ones.
void PhysicsWorld::SyncIntoBullet() {
  for (Rigidbody* b : bodies_) {
    if (b->shapeDirty_) BuildBodyShape(*b);
    PhysicsProxy& proxy = *b->proxy_;
    SyncLayer(proxy);
    Transform& t = b->transform();
    if (t.version() == proxy.syncedVersion && !b->movePosition_ && !b->moveRotation_) continue;
    // A requested move stands in for the transform here. It is not cleared until WriteBack, which
    // puts the pose into the transform after the step.
    Vec3 position = b->movePosition_ ? *b->movePosition_ : t.position();
    Quat rotation = b->moveRotation_ ? *b->moveRotation_ : t.rotation();
    auto* rb = static_cast<btRigidBody*>(proxy.object.get());
    btTransform placed(ToBt(rotation), ToBt(position + rotation * proxy.offset));
    rb->setWorldTransform(placed);
    // A kinematic body keeps its previous place so that Bullet derives its velocity.
    if (!b->isKinematic_) rb->setInterpolationWorldTransform(placed);
    proxy.syncedVersion = t.version();
    aabbsStale_ = true;
  }
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    Collider& c = *colliders_[i];
    if (!c.proxy_) continue;
    PhysicsProxy& proxy = *c.proxy_;
    SyncLayer(proxy);
    Transform& t = c.transform();
    if (t.version() == proxy.syncedVersion) continue;
    // Bullet's shape has the scale built in, so a changed scale cannot be handled by moving the
    // object.
    if (t.lossyScale() != proxy.builtScale) {
      Attach(c);  // rebuilt at the new scale
      continue;
    }
    SyncProxy(proxy, t.position(), t.rotation());
    proxy.syncedVersion = t.version();
  }
}

void PhysicsWorld::WriteBack() {
  for (Rigidbody* b : bodies_) {
    bool moved = b->movePosition_ || b->moveRotation_;
    b->movePosition_.reset();
    b->moveRotation_.reset();
    // A kinematic body that was not asked to move is where its transform put it, and writing it
    // back would only raise the version and bring rounding errors.
    if (b->isKinematic_ && !moved) continue;
    PhysicsProxy& proxy = *b->proxy_;
    const btTransform& placed = proxy.object->getWorldTransform();
    Quat rotation = ToQuat(placed.getRotation());
    Transform& t = b->transform();
    // The reverse of the placement in SyncIntoBullet: the offset is turned by the new rotation and
    // taken away, which leaves the object's origin.
    t.SetPositionAndRotation(ToVec3(placed.getOrigin()) - rotation * proxy.offset, rotation);
    t.localToWorldMatrix();  // read with its version, so that a later move of a parent shows
    proxy.syncedVersion = t.version();
  }
}

// v / (1 + drag * dt) per step. Bullet's own damping, v * (1 - d)^dt, cannot hold this rule for
// a drag above about 20 at a 50 Hz step: 1 - d rounds to 0 and the body stops dead.
void PhysicsWorld::ApplyDrag(float dt) {
  for (Rigidbody* b : bodies_) {
    if (!b->proxy_ || b->isKinematic_) continue;
    auto* rb = static_cast<btRigidBody*>(b->proxy_->object.get());
    btVector3 v = rb->getLinearVelocity();
    // With a drag of 5 and a step of 0.02 the factor is 1 / 1.1, so a speed of 11 becomes 10. It
    // stays above 0 for any finite drag, and a negative drag counts as none, so it can never speed
    // the body up.
    float keep = 1.0f / (1.0f + std::max(b->drag_, 0.0f) * dt);
    // The horizontal form leaves the vertical speed alone, so a strong drag does not slow a fall.
    rb->setLinearVelocity(b->horizontalDragOnly_ ? btVector3(v.x() * keep, v.y(), v.z() * keep)
                                                 : v * keep);
    rb->setAngularVelocity(rb->getAngularVelocity() /
                           (1.0f + std::max(b->angularDrag_, 0.0f) * dt));
  }
}

void PhysicsWorld::Step(float dt) {
  Prepare();
  ApplyDrag(dt);
  current_.clear();  // the near callback adds the touching trigger pairs during the step
  // With no substeps allowed, Bullet takes one step of exactly dt instead of cutting the time into
  // its own fixed slices. The near callback therefore runs for one step's worth of pairs.
  world_->stepSimulation(dt, 0);
  aabbsStale_ = true;
  // Transforms are written before any event goes out, so callbacks see the objects where this step
  // left them.
  WriteBack();
  CollectPairs();
  DiffPairs();
  std::vector<Event> events;
  // The events are moved to a local list, which callbacks cannot disturb by way of the member.
  events.swap(events_);
  Deliver(events);
  events.clear();
  if (events_.empty()) events_.swap(events);  // keep the capacity for the next step
}

// --- contacts ---------------------------------------------------------------------------------

// Solid pairs go through Bullet's narrow phase, which makes the contacts the solver needs. A pair
// with a trigger is only tested for touching; its colliders go straight into this step's pairs.
void PhysicsWorld::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                const btDispatcherInfo& info) {
  const auto* object0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* object1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const PhysicsProxy* p0 = ProxyOf(object0);
  const PhysicsProxy* p1 = ProxyOf(object1);
  if (!p0->trigger && !p1->trigger) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  // This replaces the check the default callback would make for solids.
  if (!dispatcher.needsCollision(object0, object1)) return;
  PhysicsWorld& world = static_cast<TriggerDispatcher&>(dispatcher).world;
  ForEachTouchingPart(*object0, *object1, kContactSlop, [&](int part0, int part1) {
    Collider* c0 = p0->ColliderAt(part0);
    Collider* c1 = p1->ColliderAt(part1);
    if (!c0 || !c1) return;
    // Puts the collider with the lower order first, as PairKey expects. The points fields stay 0,
    // since a trigger's touch has no contact points. The same two colliders may be added more than
    // once; MergeDuplicatePairs folds them together.
    if (c0->order_ > c1->order_) std::swap(c0, c1);
    world.current_.push_back({PairKey(*c0, *c1), c0, c1, true, false, 0, 0});
  });
}

// Reads the solver's manifolds into pairs with contact points. Trigger pairs are already in
// current_ by now, put there by NearCallback, so the list is added to and not cleared. Points
// within the slop count as touching even when slightly apart, which keeps a resting contact from
// flickering between enter and exit.
void PhysicsWorld::CollectPairs() {
  points_.clear();
  int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int count = m->getNumContacts();
    if (count == 0) continue;
    const PhysicsProxy* p0 = ProxyOf(m->getBody0());
    const PhysicsProxy* p1 = ProxyOf(m->getBody1());
    if (!CollisionsReported(p0->layer, p1->layer)) continue;  // pushed apart, told nobody
    // The entry being filled. Neighbouring points of the same two colliders extend it; a manifold
    // between compounds can switch colliders midway and then starts another. The pointer is into
    // current_ and is set afresh after each push, which may move the list's storage.
    Pair* run = nullptr;
    for (int j = 0; j < count; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > kContactSlop) continue;
      Collider* c0 = p0->ColliderAt(pt.m_index0);
      Collider* c1 = p1->ColliderAt(pt.m_index1);
      if (!c0 || !c1) continue;
      bool swapped = c0->order_ > c1->order_;
      Collider* a = swapped ? c1 : c0;
      Collider* b = swapped ? c0 : c1;
      if (!run || run->a != a || run->b != b) {
        current_.push_back(
            {PairKey(*a, *b), a, b, false, false, static_cast<std::uint32_t>(points_.size()), 0});
        run = &current_.back();
      }
      // Bullet's normal points from body 1 toward body 0; ours from b toward a.
      Vec3 normal = ToVec3(pt.m_normalWorldOnB) * (swapped ? -1.0f : 1.0f);
      Vec3 point = ToVec3((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      points_.push_back({point, normal, pt.getDistance()});
      ++run->pointCount;
    }
  }
  MergeDuplicatePairs();
}

void PhysicsWorld::MergeDuplicatePairs() {
  // Sorted by key, ties in the order of collection (for a collision that is the order of its
  // points). Packed into one integer when the numbers allow: sorting plain integers is several
  // times faster than moving whole pairs about.
  constexpr int kIndexBits = 20;
  // The 64 bits are split into 22 for each order and 20 for the index, so this path needs orders
  // below 4,194,304 and fewer than 1,048,576 pairs. Beyond either limit the fields would run into
  // each other, and the stable sort takes over.
  constexpr std::uint32_t kOrderLimit = 1u << ((64 - kIndexBits) / 2);
  packed_.clear();
  bool packable =
      current_.size() < (std::size_t{1} << kIndexBits) && enabledColliders_ < kOrderLimit;
  if (packable) {
    for (std::size_t i = 0; i < current_.size(); ++i) {
      std::uint64_t key = current_[i].key;
      // Squeezes the key from two 32-bit halves into two of 22 bits: orders 3 and 7 become 3 *
      // 4,194,304 + 7 = 12,582,919. The order of keys is unchanged. With the index in the lowest
      // bits no two entries are equal, so the plain sort keeps ties in the order of collection.
      std::uint64_t compact = ((key >> 32) << ((64 - kIndexBits) / 2)) | (key & 0xffffffffu);
      packed_.push_back((compact << kIndexBits) | i);
    }
    std::sort(packed_.begin(), packed_.end());
    sorted_.clear();
    for (std::uint64_t entry : packed_) {
      sorted_.push_back(current_[entry & ((std::uint64_t{1} << kIndexBits) - 1)]);
    }
    current_.swap(sorted_);
  } else {
    std::stable_sort(current_.begin(), current_.end(),
                     [](const Pair& x, const Pair& y) { return x.key < y.key; });
  }
  // Several manifolds may serve one collider pair: make one entry with contiguous points.
  merged_.clear();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < current_.size(); ++i) {
    // A copy, because the write at the kept position below may land on this very slot.
    Pair pair = current_[i];
    auto first = static_cast<std::uint32_t>(merged_.size());
    merged_.insert(merged_.end(), points_.begin() + pair.firstPoint,
                   points_.begin() + pair.firstPoint + pair.pointCount);
    // Equal keys are neighbours after the sort, and points are copied out in the same order, so
    // growing the count is enough. Two entries of 2 and 1 points become one entry of 3 points in a
    // row.
    if (kept > 0 && current_[kept - 1].key == pair.key) {
      current_[kept - 1].pointCount += pair.pointCount;
      continue;
    }
    pair.firstPoint = first;
    current_[kept++] = pair;
  }
  current_.resize(kept);
  points_.swap(merged_);
}

// Walks the last step's pairs and this step's side by side, both sorted by key. A key found only
// in the old list has ended, one only in the new list has begun, and one in both goes on: old keys
// 1 and 3 against new keys 3 and 4 give an exit for 1, a stay for 3 and an enter for 4.
void PhysicsWorld::DiffPairs() {
  events_.clear();
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < pairs_.size() || j < current_.size()) {
    if (j == current_.size() || (i < pairs_.size() && pairs_[i].key < current_[j].key)) {
      const Pair& gone = pairs_[i++];
      // A pair whose enter was never delivered gets no exit, so receivers see the two matched.
      if (gone.announced) events_.push_back({gone.a, gone.b, gone.trigger, Phase::Exit, 0, 0});
    } else if (i == pairs_.size() || current_[j].key < pairs_[i].key) {
      Pair& fresh = current_[j++];
      events_.push_back(
          {fresh.a, fresh.b, fresh.trigger, Phase::Enter, fresh.firstPoint, fresh.pointCount});
    } else {
      Pair& kept = current_[j++];
      // The flag moves over to the new entry. If the enter did not get through last time, the pair
      // is offered as an enter again instead of a stay.
      kept.announced = pairs_[i++].announced;
      events_.push_back({kept.a, kept.b, kept.trigger, kept.announced ? Phase::Stay : Phase::Enter,
                         kept.firstPoint, kept.pointCount});
    }
  }
  // From here on pairs_ describes this step, which DeliverOne needs to find and mark the pairs it
  // announces. The old list becomes storage that Step clears before the next simulation.
  pairs_.swap(current_);
}

// Removes the collider's pairs at once and hands back exits for those that were announced. As the
// pairs are gone, the next comparison cannot report the same exit again. Erasing keeps the rest in
// order, so FindPair's binary search still works.
void PhysicsWorld::DropPairsOf(Collider& collider, std::vector<Event>& exits) {
  std::erase_if(pairs_, [&](const Pair& p) {
    if (p.a != &collider && p.b != &collider) return false;
    if (p.announced) exits.push_back({p.a, p.b, p.trigger, Phase::Exit, 0, 0});
    return true;
  });
}

PhysicsWorld::Pair* PhysicsWorld::FindPair(std::uint64_t key) {
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                             [](const Pair& p, std::uint64_t k) { return p.key < k; });
  return it != pairs_.end() && it->key == key ? &*it : nullptr;
}

void PhysicsWorld::Deliver(const std::vector<Event>& events) {
  for (const Event& e : events) DeliverOne(e);
}

void PhysicsWorld::DeliverOne(const Event& event) {
  Collider* a = event.a.get();
  Collider* b = event.b.get();
  if (!a || !b) return;
  // Enter and stay only while both are still in the world (an earlier callback may have taken
  // one out, which already gave the exit).
  auto stillTouching = [&] { return event.phase == Phase::Exit || (a->world_ && b->world_); };
  if (!stillTouching()) return;
  if (event.phase == Phase::Enter) {
    Pair* pair = FindPair(PairKey(*a, *b));
    // Both colliders can be in the world and the pair still be missing: a collider switched off
    // and on by an earlier callback has a new order number, and its old pair was dropped. The next
    // step finds the touch afresh.
    if (!pair) return;
    // Set before the callbacks run, so that a collider removed by one of them still gets its exit.
    // The pointer must not be used after them, as removal shifts the entries of pairs_.
    pair->announced = true;
  }
  std::span<const ContactPoint> seenByA(points_.data() + event.firstPoint, event.pointCount);
  if (event.trigger) {
    SendTrigger(*a, *b, event.phase);
  } else {
    SendCollision(*a, *b, event.phase, seenByA);
  }
  if (!stillTouching() || !event.a.get() || !event.b.get()) return;
  if (event.trigger) {
    SendTrigger(*b, *a, event.phase);
    return;
  }
  // The stored normals point from b toward a. The second side gets a copy with them turned round,
  // so that for each receiver they point toward itself.
  flipped_.assign(seenByA.begin(), seenByA.end());
  for (ContactPoint& p : flipped_) p.normal = -p.normal;
  SendCollision(*b, *a, event.phase, flipped_);
}

namespace {

// The components of the collider's object (and of its body's, if elsewhere) that override the
// callback: a crowd's pairs would otherwise make empty virtual calls by the thousand per step.
template <class Fn>
void ForEachReceiver(Collider& self, std::uint16_t callback, const Fn& fn) {
  auto send = [&](GameObject& object) {
    if (!LiveInHierarchy(object)) return;
    // Index loop: a callback may add components.
    for (std::size_t i = 0; i < object.components().size(); ++i) {
      // The component is looked up again by index each time round, because one added by a callback
      // may move the list's storage.
      Component* c = object.components()[i].get();
      if (c->Overrides(callback) && !c->destroyRequested()) fn(*c);
    }
  };
  GameObject& own = *self.gameObject();
  send(own);
  Rigidbody* body = self.attachedRigidbody();
  // A collider on the body's own object would otherwise have its components called twice.
  if (body && body->gameObject() != &own) send(*body->gameObject());
}

}  // namespace

void PhysicsWorld::SendTrigger(Collider& self, Collider& other, Phase phase) {
  // Indexed by the phase's number, so the entries must stay in the order of Phase.
  static constexpr std::uint16_t kCallback[] = {Component::kTriggerEnter, Component::kTriggerStay,
                                                Component::kTriggerExit};
  ForEachReceiver(self, kCallback[static_cast<int>(phase)], [&](Component& c) {
    switch (phase) {
      case Phase::Enter:
        c.OnTriggerEnter(other);
        break;
      case Phase::Stay:
        c.OnTriggerStay(other);
        break;
      case Phase::Exit:
        c.OnTriggerExit(other);
        break;
    }
  });
}

void PhysicsWorld::SendCollision(Collider& self, Collider& other, Phase phase,
                                 std::span<const ContactPoint> contacts) {
  Collision collision;
  collision.collider = &other;
  collision.rigidbody = other.attachedRigidbody();
  collision.gameObject = other.gameObject();
  collision.contacts = contacts;
  Vec3 own = self.attachedRigidbody() ? self.attachedRigidbody()->velocity() : Vec3(0);
  Vec3 theirs = collision.rigidbody ? collision.rigidbody->velocity() : Vec3(0);
  // How this side moves as seen from the other, so the two sides get opposite values. A collider
  // without a body counts as standing still.
  collision.relativeVelocity = own - theirs;
  static constexpr std::uint16_t kCallback[] = {
      Component::kCollisionEnter, Component::kCollisionStay, Component::kCollisionExit};
  ForEachReceiver(self, kCallback[static_cast<int>(phase)], [&](Component& c) {
    switch (phase) {
      case Phase::Enter:
        c.OnCollisionEnter(collision);
        break;
      case Phase::Stay:
        c.OnCollisionStay(collision);
        break;
      case Phase::Exit:
        c.OnCollisionExit(collision);
        break;
    }
  });
}

// Called after a layer matrix changed. Both bodies and colliders with their own proxies are
// renewed, because each carries its own copy of the filter bits.
void PhysicsWorld::RefreshPairs() {
  for (Rigidbody* b : bodies_) RefreshInBullet(*b->proxy_);
  for (Collider* c : colliders_) {
    if (c->proxy_) RefreshInBullet(*c->proxy_);
  }
}

// --- queries ---------------------------------------------------------------------------------

void PhysicsWorld::PrepareForQuery() {
  // Runs before the check below, since syncing is what marks the boxes stale when something has
  // moved.
  Prepare();
  if (!aabbsStale_) return;
  world_->updateAabbs();
  for (Collider* c : colliders_) {
    // Bullet's updateAabbs passes over sleeping objects, as static colliders are, so these are
    // boxed one by one. The flag then spares further queries the whole pass until something moves
    // or the world steps.
    if (c->proxy_ && c->proxy_->inWorld) world_->updateSingleAabb(c->proxy_->object.get());
  }
  aabbsStale_ = false;
}

namespace {

bool InMask(const Collider& c, int layerMask) {
  return (static_cast<unsigned>(layerMask) >> (c.gameObject()->layer() & 31)) & 1u;
}

class OverlapCallback : public btCollisionWorld::ContactResultCallback {
 public:
  OverlapCallback(const btCollisionObject& probe, int layerMask, bool includeTriggers,
                  std::vector<Collider*>& out)
      : probe_(probe), layerMask_(layerMask), includeTriggers_(includeTriggers), out_(out) {}

  // Replaces Bullet's test of filter bits, so the layer matrices do not limit a query. The query's
  // own mask is checked later for each collider, because the parts of one body can lie on
  // different layers.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysicsProxy* p = ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return p && (includeTriggers_ || !p->trigger);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    // Bullet also reports points that are close but still apart; only real overlap counts here.
    if (cp.getDistance() > 0) return 0;
    // Bullet may hand over the two objects in either order, and the child index has to come from
    // the side that is not the probe.
    bool probeFirst = w0->getCollisionObject() == &probe_;
    const btCollisionObject* hit = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    Collider* c = ProxyOf(hit)->ColliderAt(probeFirst ? i1 : i0);
    // One collider can give several points, hence the search for it in the results. The list is
    // shared by the worlds of one call, so the order of first discovery is kept.
    if (c && InMask(*c, layerMask_) && std::find(out_.begin(), out_.end(), c) == out_.end()) {
      out_.push_back(c);
    }
    return 0;
  }

 private:
  const btCollisionObject& probe_;
  int layerMask_;
  bool includeTriggers_;
  std::vector<Collider*>& out_;
};

class RayCallback : public btCollisionWorld::ClosestRayResultCallback {
 public:
  RayCallback(const btVector3& from, const btVector3& to, int layerMask, bool includeTriggers)
      : ClosestRayResultCallback(from, to),
        layerMask_(layerMask),
        includeTriggers_(includeTriggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysicsProxy* p = ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return p && (includeTriggers_ || !p->trigger);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) override {
    // For a compound shape Bullet puts the child's index in the triangle field. Without shape info
    // -1 is passed, which is enough for a proxy with a single collider.
    int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = ProxyOf(result.m_collisionObject)->ColliderAt(child);
    // Returning the current fraction leaves the ray's reach as it was, so a collider outside the
    // mask does not hide one behind it.
    if (!c || !InMask(*c, layerMask_)) return m_closestHitFraction;
    collider = c;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorld);
  }

  Collider* collider = nullptr;

 private:
  int layerMask_;
  bool includeTriggers_;
};

}  // namespace

void PhysicsWorld::StaticColliders(int layerMask, bool includeTriggers,
                                   std::vector<StaticCollider>& out) {
  for (Collider* c : colliders_) {
    const PhysicsProxy* proxy = c->proxy_.get();
    // Solid parts of a body have no proxy of their own and drop out here, together with triggers
    // riding on a body.
    if (!proxy || !proxy->IsStatic() || !proxy->inWorld) continue;
    if (!((static_cast<unsigned>(layerMask) >> (proxy->layer & 31)) & 1u)) continue;
    if (proxy->trigger && !includeTriggers) continue;
    btVector3 min;
    btVector3 max;
    proxy->shape->getAabb(proxy->object->getWorldTransform(), min, max);
    out.push_back({c, Bounds::FromMinMax(ToVec3(min), ToVec3(max))});
  }
}

void PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                 bool includeTriggers, std::vector<Collider*>& out) {
  PrepareForQuery();
  // The lower bound gives Bullet a usable sphere when the radius is zero or negative; such a query
  // acts as a test of a point.
  btSphereShape sphere(std::max(radius, 1e-4f));
  // The probe and its shape live on the stack and are never added to the world: contactTest only
  // tests them against what is there.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCallback callback(probe, layerMask, includeTriggers, out);
  world_->contactTest(&probe, callback);
}

bool PhysicsWorld::Raycast(const Vec3& from, const Vec3& to, int layerMask, bool includeTriggers,
                           RaycastHit& outHit) {
  PrepareForQuery();
  RayCallback callback(ToBt(from), ToBt(to), layerMask, includeTriggers);
  world_->rayTest(callback.m_rayFromWorld, callback.m_rayToWorld, callback);
  if (!callback.hasHit() || !callback.collider) return false;
  outHit.point = ToVec3(callback.m_hitPointWorld);
  outHit.normal = ToVec3(callback.m_hitNormalWorld);
  // The fraction runs from 0 at the start to 1 at the end, so a hit at 0.25 of a ray 20 long is at
  // a distance of 5.
  outHit.distance = glm::length(to - from) * callback.m_closestHitFraction;
  outHit.collider = callback.collider;
  outHit.rigidbody = callback.collider->attachedRigidbody();
  return true;
}

}  // namespace engine
