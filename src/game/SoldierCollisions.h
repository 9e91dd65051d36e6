/*
 * Routes trigger contacts to one shared check, while collisions and trigger exits have handlers of
 * their own.
 */
#pragma once
// A soldier's contact rules: the defender it is paired with, emptied houses, the water.
#include "engine/physics/Collider.h"
#include "game/GameplayTypes.h"

class FightScript;
class SoldierMovement;

class SoldierCollisions : public engine::Component {
  ENGINE_COMPONENT(SoldierCollisions)
 public:
  // The defender being fought; while set, Engage ignores further contacts.
  ObjectRef target;
  engine::Ref<SoldierMovement> soldierMovement;
  engine::Ref<FightScript> fightScript;

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override { Engage(*other.gameObject()); }
  // Also checked while overlapping, because the pairing may be made after the bodies first
  // touched.
  void OnTriggerStay(engine::Collider& other) override { Engage(*other.gameObject()); }
  void OnTriggerExit(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void Engage(engine::GameObject& other);
};
