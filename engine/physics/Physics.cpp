/*
 * Holds the physics settings shared by the loaded scenes (gravity and three symmetric layer
 * matrices) and passes each call on to those scenes' worlds. Installing the system resets the
 * settings to their defaults, which is why a call that changes a setting installs first and writes
 * after. A change that Bullet has copied, such as gravity or the filter bits, is then pushed into
 * the existing worlds. Queries run over the worlds in turn and merge the answers. Counters per
 * layer let a caller notice that the static colliders changed without asking a world for them.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "engine/assets/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

using LayerMatrix = std::array<std::uint32_t, Physics::kLayerCount>;  // bit b of row a: a, b meet

struct Settings {
  Vec3 gravity{0, -9.81f, 0};
  LayerMatrix touches{};
  LayerMatrix triggersMeet{};
  LayerMatrix collisionsReported{};
};
Settings g_settings;

// Changes of the static colliders by layer, solids then triggers. Never reset, not even for a
// new runtime, so that a version read in an earlier one can never come round again.
std::array<std::uint64_t, 2 * Physics::kLayerCount> g_staticChanges{};

// Worlds with colliders still to attach. A world enters once, when it first becomes dirty, and
// leaves when it attaches them or is destroyed, so no pointer here outlives its world.
std::vector<PhysicsWorld*> g_attachPending;

std::size_t StaticChangeSlot(int layer, bool trigger) {
  return static_cast<std::size_t>((layer & 31) + (trigger ? Physics::kLayerCount : 0));
}

bool Meet(const LayerMatrix& matrix, int layerA, int layerB) {
  return (matrix[static_cast<std::size_t>(layerA & 31)] >> (layerB & 31)) & 1u;
}

// Writes both halves of the matrix to keep it symmetric: parting layers 3 and 8 clears bit 8 of
// row 3 and bit 3 of row 8. Code that reads a single row relies on this.
void SetMeet(LayerMatrix& matrix, int layerA, int layerB, bool meet) {
  auto set = [&](int row, int column) {
    std::uint32_t& bits = matrix[static_cast<std::size_t>(row & 31)];
    std::uint32_t bit = 1u << (column & 31);
    bits = meet ? bits | bit : bits & ~bit;
  };
  set(layerA, layerB);
  set(layerB, layerA);
}

void ResetSettings() {
  g_settings = Settings{};
  for (int a = 0; a < Physics::kLayerCount; ++a) {
    // The UI row is empty and the other rows lack bit 5, so both directions agree from the start.
    g_settings.touches[static_cast<std::size_t>(a)] =
        a == Physics::kUiLayer ? 0u : ~(1u << Physics::kUiLayer);
  }
  g_settings.triggersMeet.fill(~0u);
  for (auto [a, b] : Layers::SilentTriggerPairs()) SetMeet(g_settings.triggersMeet, a, b, false);
  g_settings.collisionsReported.fill(~0u);
  for (auto [a, b] : Layers::SilentCollisionPairs()) {
    SetMeet(g_settings.collisionsReported, a, b, false);
  }
}

// Steps the worlds of the loaded scenes in the runtime's fixed step. It lives in the persistent
// scene, so it goes with the runtime.
class PhysicsSystem : public EngineSystem {
 public:
  explicit PhysicsSystem(Scene&) {
    ResetSettings();
    Runtime::current().AddSystem(this);
  }
  ~PhysicsSystem() override {
    // At shutdown the runtime may already be gone, and with it the list to leave.
    if (Runtime::exists()) Runtime::current().RemoveSystem(this);
  }
  void FixedStep(float dt) override {
    for (PhysicsWorld* world : Worlds()) world->Step(dt);
  }
};

}  // namespace

void StaticCollidersChanged(int layer, bool trigger) {
  ++g_staticChanges[StaticChangeSlot(layer, trigger)];
}

void AttachLater(PhysicsWorld& world) {
  g_attachPending.push_back(&world);
}

void AttachedNow(PhysicsWorld& world) {
  std::erase(g_attachPending, &world);
}

bool CollisionsReported(int layerA, int layerB) {
  return Meet(g_settings.collisionsReported, layerA, layerB);
}

// One row serves as a Bullet filter mask. A solid's mask ignores the trigger matrix; the trigger's
// own mask is enough to refuse the pair, as Bullet's filter needs both sides to agree.
std::uint32_t LayersMet(int layer, bool trigger) {
  auto row = static_cast<std::size_t>(layer & 31);
  return g_settings.touches[row] & (trigger ? g_settings.triggersMeet[row] : ~0u);
}

std::vector<PhysicsWorld*> Worlds() {
  std::vector<PhysicsWorld*> worlds;
  if (!Runtime::exists()) return worlds;
  for (Scene* scene : Runtime::current().loadedScenes()) {
    if (auto* world = scene->FindExtension<PhysicsWorld>()) worlds.push_back(world);
  }
  return worlds;
}

void Physics::Install(Runtime& runtime) {
  runtime.persistentScene().Extension<PhysicsSystem>();
}

Vec3 Physics::gravity() {
  return g_settings.gravity;
}

void Physics::setGravity(const Vec3& gravity) {
  // Must come before the write: the first install builds the system, whose constructor would
  // overwrite the new value with the default.
  Install(Runtime::current());
  g_settings.gravity = gravity;
  for (PhysicsWorld* world : Worlds()) world->setGravity(gravity);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  Install(Runtime::current());
  SetMeet(g_settings.touches, layerA, layerB, !ignore);
  // The bits were copied onto the broadphase proxies when they were made, so pairs already found
  // would keep to the old matrix.
  for (PhysicsWorld* world : Worlds()) world->RefreshPairs();
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  Install(Runtime::current());
  return !Meet(g_settings.touches, layerA, layerB);
}

void Physics::IgnoreLayerTriggers(int layerA, int layerB, bool ignore) {
  Install(Runtime::current());
  SetMeet(g_settings.triggersMeet, layerA, layerB, !ignore);
  for (PhysicsWorld* world : Worlds()) world->RefreshPairs();
}

bool Physics::GetIgnoreLayerTriggers(int layerA, int layerB) {
  Install(Runtime::current());
  return !Meet(g_settings.triggersMeet, layerA, layerB);
}

// Read at every step's collection of contacts: nothing to refresh.
void Physics::IgnoreLayerCollisionReports(int layerA, int layerB, bool ignore) {
  Install(Runtime::current());
  SetMeet(g_settings.collisionsReported, layerA, layerB, !ignore);
}

bool Physics::GetIgnoreLayerCollisionReports(int layerA, int layerB) {
  Install(Runtime::current());
  return !CollisionsReported(layerA, layerB);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                              bool includeTriggers) {
  std::vector<Collider*> found;
  for (PhysicsWorld* world : Worlds()) {
    world->OverlapSphere(center, radius, layerMask, includeTriggers, found);
  }
  return found;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& outHit,
                      float maxDistance, int layerMask, bool includeTriggers) {
  float length = glm::length(direction);
  // A zero direction cannot be normalised. The negated comparison also turns away a NaN distance,
  // which a plain "<= 0" would let through.
  if (length <= 0 || !(maxDistance > 0)) return false;
  // Bullet needs an end point; "infinite" rays stop far beyond any level.
  constexpr float kFarthest = 1e5f;
  Vec3 to = origin + direction / length * std::min(maxDistance, kFarthest);
  bool hit = false;
  for (PhysicsWorld* world : Worlds()) {
    RaycastHit candidate;
    // Each world reports its own nearest hit, so the hits still have to be compared; on a tie the
    // earlier world's stays.
    if (world->Raycast(origin, to, layerMask, includeTriggers, candidate) &&
        (!hit || candidate.distance < outHit.distance)) {
      outHit = candidate;
      hit = true;
    }
  }
  return hit;
}

std::vector<StaticCollider> Physics::StaticColliders(int layerMask, bool includeTriggers) {
  std::vector<StaticCollider> found;
  for (PhysicsWorld* world : Worlds()) {
    // A collider enabled since the last step has no proxy yet and would be left out.
    world->AttachPending();
    world->StaticColliders(layerMask, includeTriggers, found);
  }
  return found;
}

// A sum of counters that only grow changes whenever one of them does.
std::uint64_t Physics::StaticCollidersVersion(int layerMask, bool includeTriggers) {
  while (!g_attachPending.empty()) g_attachPending.back()->AttachPending();
  std::uint64_t version = 0;
  // Clears the lowest set bit each round, so only the mask's layers are visited: binary 1010 gives
  // layer 1, then 3. The cast to unsigned makes a mask of -1 stand for all 32 layers.
  for (auto bits = static_cast<std::uint32_t>(layerMask); bits != 0; bits &= bits - 1) {
    int layer = std::countr_zero(bits);
    version += g_staticChanges[StaticChangeSlot(layer, false)];
    if (includeTriggers) version += g_staticChanges[StaticChangeSlot(layer, true)];
  }
  return version;
}

}  // namespace engine
