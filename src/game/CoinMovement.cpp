/*
 * Drives loose loot by physics, and by direct position steps once it is taken. Start picks blast
 * values for the kind of loot, throws it with Burst and starts Pause, which later opens it for
 * taking. MoveToPlayerPos then sets the taker, and FixedUpdate flies the loot there.
 */
#include "game/CoinMovement.h"

#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "utils/DRandom.h"

using engine::Vec3;

ENGINE_REGISTER_COMPONENT(CoinMovement)

void CoinMovement::Reflect(engine::Fields<CoinMovement>& f) {
  f.Add("collectableObject", &CoinMovement::collectableObject)
      .Add("enemyPos", &CoinMovement::enemyPos)
      .Add("pausTime", &CoinMovement::pausTime);
}

void CoinMovement::Awake() {
  rig = GetComponent<engine::Rigidbody>();
}

void CoinMovement::Start() {
  maxDistanceDelta = 0.2f;
  canBeCollected = false;
  switch (collectableObject) {
    case CollectableObject::Coin:
      distanceToExCenter = 18;
      force = 10000;
      radius = 60;
      upwardsModifire = 30;
      break;
    case CollectableObject::Stone:
      distanceToExCenter = DRandom::Range(2.0f, 3.0f);
      force = DRandom::Range(1000.0f, 1100.0f);
      radius = 30;
      upwardsModifire = 10;
      break;
    case CollectableObject::Stone2:
      distanceToExCenter = 2;
      force = 1000;
      radius = 30;
      upwardsModifire = 10;
      break;
  }
  Burst();
  StartRoutine(Pause());
}

// The blast centre lies on the pivot's side of the loot, so the push goes outward. A coin 2 units
// east of the pivot has its centre 18 units west of itself, 16 beyond the pivot. Stone2 skips the
// random turn and leaves on the side where it was placed.
void CoinMovement::Burst() {
  Vec3 pivot(enemyPos.x, transform().position().y, enemyPos.z);
  if (collectableObject != CollectableObject::Stone2) {
    Gameplay::RotateAroundY(transform(), pivot, DRandom::Range(0.0f, 360.0f));
  }
  Vec3 toPivot = pivot - transform().position();
  Vec3 dir = glm::dot(toPivot, toPivot) > 0 ? glm::normalize(toPivot) : Vec3(0);
  Vec3 centre = transform().position() + dir * distanceToExCenter;
  if (rig) rig->AddExplosionForce(force, centre, radius, upwardsModifire);
}

engine::Routine CoinMovement::Pause() {
  co_await engine::WaitForSeconds{pausTime};
  // Loot already taken (the pad's flying stones) stays untakeable.
  if (!player) canBeCollected = true;
}

void CoinMovement::FixedUpdate() {
  if (!canBeCollected) {
    if (rig) {
      float spin = engine::Input::GetAxisHorizontal() * 150.0f * engine::Time::fixedDeltaTime();
      rig->AddTorque(Vec3(0, 0, 1) * spin, engine::ForceMode::VelocityChange);
    }
  }
  if (engine::GameObject* taker = player.get()) {
    Vec3 goal = taker->transform().position() + Vec3(0, 4, 0);
    transform().setPosition(Gameplay::MoveTowards(transform().position(), goal, maxDistanceDelta));
    // The step starts at 0.2 and reaches 0.4 after ten physics ticks, which lets loot catch up
    // with a moving taker.
    maxDistanceDelta += 0.02f;
  }
}

void CoinMovement::MoveToPlayerPos(engine::GameObject* taker) {
  if (!canBeCollected) return;
  player = taker;
  // The first taker wins: with the flag cleared, later calls return at once.
  canBeCollected = false;
}

void CoinMovement::AddASmallForce(const Vec3& playerPos) {
  if (transform().position().y > 0.65f) return;
  distanceToExCenter = 1;
  Vec3 toLift = Vec3(playerPos.x, 4, playerPos.z) - transform().position();
  Vec3 dir = glm::dot(toLift, toLift) > 0 ? glm::normalize(toLift) : Vec3(0);
  // The centre sits 1 unit behind the loot, as seen from the point at height 4 over playerPos, so
  // the push lifts it toward the player.
  Vec3 centre = transform().position() - dir * 1.0f;
  if (rig) rig->AddExplosionForce(400, centre, radius, upwardsModifire);
}
