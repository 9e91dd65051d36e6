/*
 * Moves a trigger volume along with the player and uses its edges to end or widen a fight. When an
 * enemy that targets the player leaves, its targets are cleared and it is sent back, and the
 * leader drops his own target if it belongs to the house he is fighting. When an enemy without a
 * target enters, and its house already counts the player among its fighters, the house's fight is
 * set up again with the leader's followers included.
 */
#include "game/StopFollowerScript.h"

#include "engine/physics/CapsuleCollider.h"
#include "game/EnemyCollisions.h"
#include "game/EnemyHouseScript.h"
#include "game/EnemyMovement.h"
#include "game/FightScript.h"
#include "game/FollowedMatrix.h"
#include "game/PlayerMovement.h"

using engine::GameObject;

ENGINE_REGISTER_COMPONENT(StopFollowerScript)

void StopFollowerScript::Reflect(engine::Fields<StopFollowerScript>& f) {
  f.Add("player", &StopFollowerScript::player);
}

void StopFollowerScript::Start() {
  // followDistance is static: the radius found here is shared by all users of the class, and the
  // default stays if there is no capsule.
  if (auto* capsule = GetComponent<engine::CapsuleCollider>()) followDistance = capsule->radius();
}

void StopFollowerScript::Update() {
  if (!player) {
    gameObject()->SetActive(false);
    return;
  }
  transform().setPosition(player->transform().position());
}

void StopFollowerScript::OnTriggerExit(engine::Collider& other) {
  GameObject* enemy = other.gameObject();
  if (!enemy->CompareTag(Tags::ENEMY) || !player) return;
  auto* movement = enemy->GetComponent<EnemyMovement>();
  // Enemies busy with somebody else may cross the edge freely.
  if (!movement || movement->target.get() != player.get()) return;
  // Movement, fight and collisions each hold a target of their own; all are cleared before
  // EnemyReturn sends the enemy off.
  movement->target = nullptr;
  auto* fight = enemy->GetComponent<FightScript>();
  if (fight) fight->target = nullptr;
  if (auto* collisions = enemy->GetComponent<EnemyCollisions>()) collisions->target = nullptr;
  if (fight) fight->EnemyReturn();

  auto* leaderFight = player->GetComponent<FightScript>();
  auto* leader = player->GetComponent<PlayerMovement>();
  if (!leaderFight || !leader || !leaderFight->enemyHouse) return;
  for (const ObjectRef& defender : leaderFight->enemyHouse->enemySoldiers) {
    if (defender && defender == leader->target) {
      leader->isInFight = false;
      // With the target null, no later defender in the loop can match.
      leader->target = nullptr;
    }
  }
}

void StopFollowerScript::OnTriggerEnter(engine::Collider& other) {
  GameObject* enemy = other.gameObject();
  if (!enemy->CompareTag(Tags::ENEMY) || !player) return;
  auto* fight = enemy->GetComponent<FightScript>();
  auto* movement = enemy->GetComponent<EnemyMovement>();
  if (!fight || !movement || !fight->enemyHouse) return;
  EnemyHouseScript* house = fight->enemyHouse.get();
  if (!Gameplay::Contains(house->inFightSoldiers, player.get()) || movement->target) return;
  auto* leader = player->GetComponent<PlayerMovement>();
  auto* matrix = player->GetComponent<FollowedMatrix>();
  if (leader) leader->target = enemy;
  // The followers are handed over before GetReadyToFight takes the house's list of fighters.
  if (matrix) fight->SetInFightSoldiers(house, matrix->soldiersInFollow);
  house->isFighting = false;
  house->SetEnemyHouseToSoldiers();
  fight->GetReadyToFight(house->inFightSoldiers, house->enemySoldiers);
}
