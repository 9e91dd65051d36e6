/*
 * Turns a soldier's contacts into fight targets. On a valid contact it records the distance for
 * SoldierMovement, sets the fight script's target and then calls DecreaseTargetHealth, which
 * therefore finds the target in place.
 */
#include "game/SoldierCollisions.h"

#include "game/FightScript.h"
#include "game/SoldierMovement.h"

using engine::GameObject;

ENGINE_REGISTER_COMPONENT(SoldierCollisions)

void SoldierCollisions::Awake() {
  soldierMovement = GetComponent<SoldierMovement>();
  fightScript = GetComponent<FightScript>();
}

void SoldierCollisions::Engage(GameObject& other) {
  // Stay callbacks repeat while bodies overlap; the target test keeps them from starting the same
  // fight again.
  if (!other.CompareTag(Tags::ENEMY) || target || !soldierMovement || !fightScript) return;
  if (soldierMovement->target.get() != &other) return;  // not the defender it is paired with
  target = &other;
  // The distance at contact becomes the range within which SoldierMovement plays the fight
  // animation.
  soldierMovement->fightDistance = Gameplay::Distance(*gameObject(), other);
  fightScript->target = &other;
  fightScript->DecreaseTargetHealth();
}

void SoldierCollisions::OnTriggerExit(engine::Collider& other) {
  // Reacts to leaving the water trigger, not to entering it.
  if (other.gameObject()->CompareTag(Tags::WATER) && fightScript) {
    fightScript->DestroyByFallingInWater(gameObject());
  }
}

void SoldierCollisions::OnCollisionEnter(const engine::Collision& collision) {
  GameObject& other = *collision.gameObject;
  // A soldier that already has a fight target ignores the house.
  if (!other.CompareTag(Tags::EMPTY_ENEMY_HOUSE) || !fightScript || fightScript->target) return;
  fightScript->target = &other;
  if (soldierMovement) soldierMovement->fightDistance = Gameplay::Distance(*gameObject(), other);
  fightScript->DecreaseTargetHealth();
}
