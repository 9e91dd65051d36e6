#pragma once
// The physics of the scenes: one Bullet world per scene, stepped inside the runtime's fixed step
// (FixedUpdate, then the physics step, then the contact callbacks). The physics system plugs
// itself into the current runtime the first time a rigid body or collider is enabled or one of
// the calls below is made, and lives as long as that runtime.
//
// Layers are the objects' render layers (0 to 31). The layer collision matrix says which
// layers touch; by default everything touches except the "UI" layer (5), which touches nothing.
// A second matrix says which layers' triggers meet: a pair with a trigger needs both. A third
// says which layers' collisions are reported: the solids of two layers without it still push
// each other apart, but get no collision callbacks. Their defaults are the named layers' contact
// rules (Layers::SilentTriggerPairs, SilentCollisionPairs). A body's colliders take its object's
// layer. The matrices belong to the runtime.
//
// Queries see the transforms as they are at the moment of the call.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Runtime;

// A static collider (one without a rigid body) and its box in the world.
struct StaticCollider {
  Collider* collider = nullptr;
  Bounds bounds;
};

struct RaycastHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
};

class Physics {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr int kUiLayer = 5;
  static constexpr int kIgnoreRaycastLayer = 2;
  static constexpr int kAllLayers = -1;
  // What queries look at unless given a mask: every layer but "Ignore Raycast" (2).
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

  // Plugs the physics system into the runtime (done on first use otherwise).
  static void Install(Runtime& runtime);

  static Vec3 gravity();
  static void setGravity(const Vec3& gravity);

  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  // Triggers of the two layers never meet (neither against triggers nor against solids of the
  // other): such a pair is not tested and gets no callbacks.
  static void IgnoreLayerTriggers(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerTriggers(int layerA, int layerB);
  // Collisions between the two layers still happen but are not reported: no callbacks.
  static void IgnoreLayerCollisionReports(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollisionReports(int layerA, int layerB);

  // Every enabled collider of the loaded scenes that overlaps the sphere, one entry per
  // collider, in a fixed order.
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                              int layerMask = kDefaultRaycastLayers,
                                              bool includeTriggers = true);
  // The nearest collider of the loaded scenes along the ray; false when nothing is hit.
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& outHit,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      int layerMask = kDefaultRaycastLayers, bool includeTriggers = true);

  // The enabled static colliders of the loaded scenes on the mask's layers, in a fixed order,
  // with the boxes the physics has: one enabled or disabled shows at once, one moved from the
  // next step or query.
  static std::vector<StaticCollider> StaticColliders(int layerMask, bool includeTriggers);
  // Changes whenever the answer of StaticColliders for the same mask would: a cache built from it
  // (the level's ground, say) stays right while this does, without a query through the world,
  // which brings every moved body up to date first.
  static std::uint64_t StaticCollidersVersion(int layerMask, bool includeTriggers);
};

}  // namespace engine
