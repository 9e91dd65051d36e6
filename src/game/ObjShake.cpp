/*
 * Swings the object along x around its stored position while the linked house shakes, and puts it
 * back otherwise.
 */
#include "game/ObjShake.h"

#include <cmath>

#include "engine/core/Time.h"
#include "game/EnemyHouseScript.h"

ENGINE_REGISTER_COMPONENT(ObjShake)

void ObjShake::Reflect(engine::Fields<ObjShake>& f) {
  f.Add("enemyHouseScript", &ObjShake::enemyHouseScript);
}

void ObjShake::FixedUpdate() {
  // Exactly zero stands for "not stored yet", so the first step records the position.
  if (firstPos == engine::Vec3(0, 0, 0)) firstPos = transform().position();
  if (enemyHouseScript && enemyHouseScript->isShaking) {
    engine::Vec3 p = transform().position();
    p.x = firstPos.x + std::sin(20.0f * static_cast<float>(engine::Time::time())) * 0.0625f;
    transform().setPosition(p);
  } else {
    transform().setPosition(firstPos);
  }
}
