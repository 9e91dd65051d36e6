/*
 * Starts a defender's fight when it touches the opponent its EnemyMovement is paired with; contact
 * with other fighters is ignored.
 */
#include "game/EnemyCollisions.h"

#include "game/EnemyMovement.h"
#include "game/FightScript.h"

using engine::GameObject;

ENGINE_REGISTER_COMPONENT(EnemyCollisions)

void EnemyCollisions::Awake() {
  enemyMovement = GetComponent<EnemyMovement>();
  fightScript = GetComponent<FightScript>();
}

void EnemyCollisions::Engage(GameObject& other) {
  if (!(other.CompareTag(Tags::SOLDIER) || other.CompareTag(Tags::PLAYER))) return;
  // While target is set, repeated stay contacts do not start the fight again.
  if (target || !enemyMovement || !fightScript || enemyMovement->target.get() != &other) return;
  target = &other;
  // The gap at contact becomes the range EnemyMovement::Chase fights at.
  enemyMovement->fightDistance = Gameplay::Distance(*gameObject(), other);
  fightScript->target = &other;
  fightScript->DecreaseTargetHealth();
}

void EnemyCollisions::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject()->CompareTag(Tags::WATER) && fightScript) {
    fightScript->DestroyByFallingInWater(gameObject());
  }
}
