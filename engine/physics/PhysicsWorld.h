#pragma once
// Internal to engine/physics: the Bullet world of one scene (a Scene extension) and the
// bookkeeping that turns Bullet's contact manifolds into enter, stay and exit callbacks.
//
// One step: Prepare (attach colliders to bodies, rebuild changed shapes, carry moved transforms
// into Bullet), stepSimulation with exactly one sub-step of dt, write dynamic bodies back into
// their transforms, collect touching collider pairs from the manifolds, compare them with the
// previous step's pairs (both sorted by collider handle) and deliver the callbacks. Pairs with a
// trigger skip Bullet's narrow phase: they need no contact points, only whether they touch.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace engine {

class GameObject;
class PhysicsWorld;
class Rigidbody;
class Scene;

// The worlds of the loaded scenes, in scene order; and the layers a collider on `layer` meets,
// one bit each, from the layer matrix and, for a trigger, the trigger matrix (both in Physics.cpp).
std::vector<PhysicsWorld*> Worlds();
std::uint32_t LayersMet(int layer, bool trigger);
bool CollisionsReported(int layerA, int layerB);
// Counts a change of a static collider on the layer (Physics::StaticCollidersVersion).
void StaticCollidersChanged(int layer, bool trigger);
// The worlds with colliders waiting to be attached, so that a version is read without a look
// at every world.
void AttachLater(PhysicsWorld& world);
void AttachedNow(PhysicsWorld& world);

inline btVector3 ToBt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
inline Vec3 ToVec3(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat ToQuat(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}

// One Bullet collision object and what it stands for.
struct PhysicsProxy {
  PhysicsProxy();
  ~PhysicsProxy();

  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for bodies
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> parts;  // children of a compound shape
  Collider* single = nullptr;                            // the collider of a single shape
  Rigidbody* body = nullptr;                             // the body it belongs to; null when static
  GameObject* owner = nullptr;                           // whose transform places it
  Vec3 offset{0, 0, 0};          // from the owner's frame to the Bullet object's frame
  Vec3 builtScale{1, 1, 1};      // the owner's scale the shape was built with
  unsigned syncedVersion = ~0u;  // the owner's transform version Bullet has
  int layer = 0;
  bool trigger = false;
  bool inWorld = false;

  bool HasDynamicBody() const;
  bool IsStatic() const { return single && !body; }
  Collider* ColliderAt(int childIndex) const;
  // Bullet's filter bits for the layer rules.
  int FilterGroup() const;
  int FilterMask() const;
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of the object's scene, made on first use.
  static PhysicsWorld& Of(GameObject& object);

  void AddCollider(Collider& collider);
  // With notify, the collider's touching pairs get their exits at once.
  void RemoveCollider(Collider& collider, bool notify);
  void ColliderChanged(Collider& collider);
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void BodyChanged(Rigidbody& body);

  void Step(float dt);
  // Re-evaluates every pair after a change of the layer matrix.
  void RefreshPairs();
  void setGravity(const Vec3& gravity);

  // Brings Bullet up to date with the components and transforms (done before every step).
  void Prepare();
  // The same, with the bounding boxes too, before a query.
  void PrepareForQuery();
  // Builds the colliders enabled or changed since the last step.
  void AttachPending();
  void OverlapSphere(const Vec3& center, float radius, int layerMask, bool includeTriggers,
                     std::vector<Collider*>& out);
  bool Raycast(const Vec3& from, const Vec3& to, int layerMask, bool includeTriggers,
               RaycastHit& outHit);
  void StaticColliders(int layerMask, bool includeTriggers, std::vector<StaticCollider>& out);

  // Whether Bullet should look at a pair whose layers meet (the contact rules).
  static bool ShouldPair(const PhysicsProxy& a, const PhysicsProxy& b);

 private:
  struct Pair {
    std::uint64_t key;  // both colliders' orders of enabling, lower first
    Collider* a;
    Collider* b;
    bool trigger;
    bool announced;            // its enter was delivered
    std::uint32_t firstPoint;  // contact points of a collision, as seen from a
    std::uint32_t pointCount;
  };
  enum class Phase { Enter, Stay, Exit };
  struct Event {
    Ref<Collider> a;
    Ref<Collider> b;
    bool trigger;
    Phase phase;
    std::uint32_t firstPoint;
    std::uint32_t pointCount;
  };

  static std::uint64_t PairKey(const Collider& a, const Collider& b);
  void Attach(Collider& collider);
  void BuildOwnProxy(Collider& collider);
  void BuildBodyShape(Rigidbody& body);
  void ApplyBodySettings(Rigidbody& body);
  void SyncIntoBullet();
  void ApplyDrag(float dt);
  void SyncLayer(PhysicsProxy& proxy);
  void SyncProxy(PhysicsProxy& proxy, const Vec3& ownerPosition, const Quat& ownerRotation);
  void WriteBack();
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);
  void CollectPairs();
  void MergeDuplicatePairs();
  Pair* FindPair(std::uint64_t key);
  void DiffPairs();
  void Deliver(const std::vector<Event>& events);
  void DeliverOne(const Event& event);
  void SendTrigger(Collider& self, Collider& other, Phase phase);
  void SendCollision(Collider& self, Collider& other, Phase phase,
                     std::span<const ContactPoint> contacts);
  void AddToBullet(PhysicsProxy& proxy);
  void RefreshInBullet(PhysicsProxy& proxy);
  void RemoveFromBullet(PhysicsProxy& proxy);
  void DropPairsOf(Collider& collider, std::vector<Event>& exits);
  void MarkAttachDirty(Collider& collider);

  Scene& scene_;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<Collider*> colliders_;    // enabled colliders, in order of enabling
  std::vector<Rigidbody*> bodies_;      // enabled bodies, in order of enabling
  std::uint32_t enabledColliders_ = 0;  // counts every enabling, for Collider::order_
  bool attachDirty_ = false;
  bool aabbsStale_ = false;

  std::vector<Pair> pairs_;           // touching pairs after the last step, sorted by key
  std::vector<Pair> current_;         // scratch: pairs of this step, trigger pairs first
  std::vector<ContactPoint> points_;  // contact points of pairs_
  std::vector<ContactPoint> merged_;  // scratch
  std::vector<Event> events_;
  std::vector<ContactPoint> flipped_;
  std::vector<std::uint64_t> packed_;  // scratch of MergeDuplicatePairs
  std::vector<Pair> sorted_;           // scratch
};

}  // namespace engine
