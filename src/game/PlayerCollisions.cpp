/*
 * Turns the leader's physics contacts into pickups, fights and house visits, choosing by the other
 * object's tag. Triggers draw loot towards him, open and close friendly houses, and start fights;
 * solid collisions collect the loot and start hacking emptied enemy houses. The fight state is
 * spread over this component, FightScript and PlayerMovement, so the methods here set their
 * targets together. The Stay handlers repeat some of the Enter checks, to catch what was already
 * touching him when he became free.
 */
#include "game/PlayerCollisions.h"

#include "audio/AudioManager.h"
#include "game/CoinMovement.h"
#include "game/EnemyHouseScript.h"
#include "game/FightScript.h"
#include "game/FollowedMatrix.h"
#include "game/HouseScript.h"
#include "game/PlayerMovement.h"
#include "game/ResourcesManager.h"
#include "game/StackStones.h"

using engine::GameObject;

ENGINE_REGISTER_COMPONENT(PlayerCollisions)

void PlayerCollisions::Awake() {
  // Each of these may be absent, so the handlers check the ones they use.
  playerMovement = GetComponent<PlayerMovement>();
  fightScript = GetComponent<FightScript>();
  followedMatrix = GetComponent<FollowedMatrix>();
  stackStones = GetComponent<StackStones>();
  resourcesManager = GetComponent<ResourcesManager>();
}

void PlayerCollisions::Start() {
  fall = false;
}

void PlayerCollisions::OnTriggerEnter(engine::Collider& collider) {
  GameObject& other = *collider.gameObject();
  if (other.CompareTag(Tags::COIN) || other.CompareTag(Tags::STONE)) {
    if (auto* loot = other.GetComponent<CoinMovement>()) {
      loot->MoveToPlayerPos(gameObject());
      loot->AddASmallForce(transform().position());
    }
  } else if (other.CompareTag(Tags::HOUSE)) {
    if (auto* house = other.GetComponent<HouseScript>()) house->exitSoldier = true;
  } else if (other.CompareTag(Tags::ENEMY_HOUSE)) {
    EnterEnemyHouse(other);
  } else if (other.CompareTag(Tags::ENEMY)) {
    // One enemy at a time: while target is set, others that touch him are ignored, and
    // OnTriggerStay picks one up once it is empty.
    if (!target) HitEnemies(&other);
  } else if (other.CompareTag(Tags::RETURNED_ENEMY_HOUSE)) {
    EnterReturnedEnemyHouse(other);
  }
}

void PlayerCollisions::EnterEnemyHouse(GameObject& other) {
  auto* house = other.GetComponent<EnemyHouseScript>();
  if (!house || !fightScript || !followedMatrix || !playerMovement) return;
  fightScript->followedMatrix = followedMatrix;
  playerMovement->enemyhouses.emplace_back(&other);
  fightScript->SetInFightSoldiers(house, followedMatrix->soldiersInFollow);
  house->inFightSoldiers.emplace_back(gameObject());
  house->ActiveEnemies();
  house->SetEnemyHouseToSoldiers();
  // The fighters come from fightScript->enemyHouse, which may differ from the house just entered;
  // while it is empty this step is skipped.
  if (EnemyHouseScript* current = fightScript->enemyHouse.get()) {
    fightScript->GetReadyToFight(current->inFightSoldiers, current->enemySoldiers);
  }
  // Without its tag the house can't start this again on the next entry. LeaderRevive gives the tag
  // back when it calls off the fight.
  other.setTag(Tags::UNTAGGED);
}

void PlayerCollisions::EnterReturnedEnemyHouse(GameObject& other) {
  auto* house = other.GetComponent<EnemyHouseScript>();
  if (!house || !fightScript || !followedMatrix || !playerMovement) return;
  EnemyHouseScript* current = fightScript->enemyHouse.get();
  // With no fight of his own left to go back to, the house he walks into becomes his fight:
  // its defenders at home must always be reachable.
  if ((!current || current->enemySoldiers.empty()) && !house->enemySoldiers.empty()) {
    JoinFight(*house);
    current = house;
  }
  // Past this check the list has a front element. If his current house still has defenders, he
  // goes for the first of those, even though he walked into another house.
  if (!current || current->enemySoldiers.empty()) return;
  playerMovement->target = current->enemySoldiers.front();
  playerMovement->isInFight = true;
  house->ActiveEnemies();
  house->SetEnemyHouseToSoldiers();
  fightScript->GetReadyToFight(current->inFightSoldiers, current->enemySoldiers);
}

void PlayerCollisions::JoinFight(EnemyHouseScript& house) {
  fightScript->followedMatrix = followedMatrix;
  // This tag is not cleared on entry, so he may come through here again for the same house; the
  // checks keep house and leader from being listed twice.
  if (!Gameplay::Contains(playerMovement->enemyhouses, house.gameObject()))
    playerMovement->enemyhouses.emplace_back(house.gameObject());
  fightScript->SetInFightSoldiers(&house, followedMatrix->soldiersInFollow);
  if (!Gameplay::Contains(house.inFightSoldiers, gameObject()))
    house.inFightSoldiers.emplace_back(gameObject());
  fightScript->enemyHouse = &house;
  house.isFighting = false;  // the hand-over runs again for those who joined
}

void PlayerCollisions::HitEnemies(GameObject* enemy) {
  if (!fightScript || !playerMovement) return;
  fightScript->isSwording = true;
  // All three targets must name the same enemy. This one also blocks the choice of another.
  target = enemy;
  fightScript->target = enemy;
  playerMovement->target = enemy;
  playerMovement->fightDistance = Gameplay::Distance(*gameObject(), *enemy);
}

void PlayerCollisions::OnTriggerStay(engine::Collider& collider) {
  GameObject& other = *collider.gameObject();
  if (other.CompareTag(Tags::ENEMY)) {
    if (!target) HitEnemies(&other);
  } else if (other.CompareTag(Tags::COIN) || other.CompareTag(Tags::STONE)) {
    // Aims the loot at him again as he moves, without repeating the push it got on entry.
    if (auto* loot = other.GetComponent<CoinMovement>()) loot->MoveToPlayerPos(gameObject());
  }
}

void PlayerCollisions::OnTriggerExit(engine::Collider& collider) {
  GameObject& other = *collider.gameObject();
  if (other.CompareTag(Tags::HOUSE)) {
    if (auto* house = other.GetComponent<HouseScript>()) house->exitSoldier = false;
  } else if (other.CompareTag(Tags::WATER) && !fall) {
    // The flag lets the fall count only once; LeaderRevive clears it when he is brought back.
    fall = true;
    if (fightScript) fightScript->DestroyByFallingInWater(gameObject());
  }
}

void PlayerCollisions::HackBuilding(GameObject& other) {
  // A fight already under way goes first. OnCollisionStay keeps asking, so hacking begins once
  // fightScript's target is empty and he still touches the house.
  if (!fightScript || fightScript->target || !playerMovement) return;
  auto* house = other.GetComponent<EnemyHouseScript>();
  if (!house || !house->middlePoint) return;
  fightScript->isSwording = true;
  // This component's own target is left alone, so if it is empty, an enemy who reaches him can
  // still replace the building through HitEnemies.
  fightScript->target = &other;
  playerMovement->destroyableBuilding = house->middlePoint;
  // Measured to the middle point, the same object PlayerMovement is given, and not to the house's
  // own position.
  playerMovement->fightDistance = Gameplay::Distance(*gameObject(), *house->middlePoint);
}

void PlayerCollisions::OnCollisionEnter(const engine::Collision& collision) {
  GameObject& other = *collision.gameObject;
  if (other.CompareTag(Tags::COIN)) {
    // Without a ResourcesManager the coin isn't counted, but it still sounds and disappears.
    if (resourcesManager) {
      resourcesManager->coinNum += 1;
      resourcesManager->SetCoinText();
    }
    AudioManager::PlayGameSound("coin-pickup");
    engine::Destroy(&other);
  } else if (other.CompareTag(Tags::STONE)) {
    if (stackStones) stackStones->AddStone();
    AudioManager::PlayGameSound("stone-pickup");
    engine::Destroy(&other);
  } else if (other.CompareTag(Tags::EMPTY_ENEMY_HOUSE)) {
    HackBuilding(other);
  }
}

void PlayerCollisions::OnCollisionStay(const engine::Collision& collision) {
  GameObject& other = *collision.gameObject;
  if (other.CompareTag(Tags::EMPTY_ENEMY_HOUSE)) HackBuilding(other);
}
