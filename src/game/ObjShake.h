#pragma once
// Shakes the visual part of an enemy house while the house is being hit.
#include "game/GameplayTypes.h"

class EnemyHouseScript;

class ObjShake : public engine::Component {
  ENGINE_COMPONENT(ObjShake)
 public:
  engine::Vec3 firstPos{0, 0, 0};
  engine::Ref<EnemyHouseScript> enemyHouseScript;

  static void Reflect(engine::Fields<ObjShake>& f);
  void FixedUpdate() override;
};
