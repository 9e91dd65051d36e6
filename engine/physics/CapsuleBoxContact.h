#pragma once
// Internal to engine/physics: the contact of a capsule and a box for Bullet's dispatcher, in
// place of its general convex pair (GJK with a penetration solver), which is the costliest part
// of a crowded step when every stickman stands on ground tiles. One contact point a step, from
// the closest points of the capsule's segment and the box; the persistent manifold keeps up to
// four of them over the steps, as it does for the general pair.
#include <btBulletCollisionCommon.h>

namespace engine {

// Makes the world's dispatcher use it for capsule and box pairs, in both orders.
void UseCapsuleBoxContacts(btCollisionDispatcher& dispatcher);

}  // namespace engine
