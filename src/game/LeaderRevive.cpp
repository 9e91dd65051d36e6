#include "game/LeaderRevive.h"

#include "core/EventManager.h"
#include "core/events/ProgressionEvents.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/CameraMovement.h"
#include "game/EnemyCollisions.h"
#include "game/EnemyHouseScript.h"
#include "game/EnemyMovement.h"
#include "game/FightScript.h"
#include "game/FollowedMatrix.h"
#include "game/HealthbarScript.h"
#include "game/PlayerCollisions.h"
#include "game/PlayerMovement.h"
#include "game/SoldierCollisions.h"
#include "game/SoldierMovement.h"

using engine::GameObject;

ENGINE_REGISTER_COMPONENT(LeaderRevive)

namespace {

// The level the leader stands in (he is a direct child of its root).
GameObject& LevelOf(GameObject& leader) {
  engine::Transform* root = leader.transform().parent();
  return root ? root->gameObject() : leader;
}

template <class T>
std::vector<T*> Everywhere(GameObject& level) {
  return level.GetComponentsInChildren<T>(true);
}

// A fighter that no longer strikes anybody nor walks to anybody.
void StandDown(GameObject* fighter) {
  if (!fighter) return;
  if (auto* fight = fighter->GetComponent<FightScript>()) {
    fight->target = nullptr;
    fight->StopRoutine(fight->decreaseHealth);
  }
  if (auto* movement = fighter->GetComponent<SoldierMovement>()) movement->target = nullptr;
  if (auto* collisions = fighter->GetComponent<SoldierCollisions>()) collisions->target = nullptr;
  if (auto* movement = fighter->GetComponent<EnemyMovement>()) movement->target = nullptr;
  if (auto* collisions = fighter->GetComponent<EnemyCollisions>()) collisions->target = nullptr;
}

}  // namespace

void LeaderRevive::LayDown(GameObject& leader) {
  GameObject& level = LevelOf(leader);
  // Whatever named him would have read empty had he been destroyed; so must it now.
  for (auto* fight : Everywhere<FightScript>(level)) {
    if (fight->target.get() != &leader) continue;
    fight->target = nullptr;
    fight->StopRoutine(fight->decreaseHealth);
  }
  for (auto* movement : Everywhere<EnemyMovement>(level)) {
    if (movement->target.get() == &leader) movement->target = nullptr;
  }
  for (auto* collisions : Everywhere<EnemyCollisions>(level)) {
    if (collisions->target.get() == &leader) collisions->target = nullptr;
  }
  for (auto* house : Everywhere<EnemyHouseScript>(level)) {
    Gameplay::Remove(house->inFightSoldiers, &leader);
  }
  // The formation's slots are his children: soldiers bound for them wait where they stand
  // instead of following a body into the sea.
  for (auto* movement : Everywhere<SoldierMovement>(level)) {
    GameObject* goal = movement->target.get();
    if (goal && goal->transform().IsChildOf(leader.transform())) movement->target = nullptr;
  }
  leader.SetActive(false);
}

bool LeaderRevive::IsDown() const {
  return !gameObject()->activeSelf();
}

void LeaderRevive::Start() {
  startPosition_ = transform().localPosition();
  startRotation_ = transform().localRotation();
  if (auto* fight = GetComponent<FightScript>(); fight && fight->deathPlayer) {
    deathFigure_ = fight->deathPlayer;
    figurePosition_ = deathFigure_->transform().localPosition();
    figureRotation_ = deathFigure_->transform().localRotation();
  }
  if (EventManager::instance) {
    EventManager::instance->AddListener<Events::Progression::Revive>(this, [this] { Revive(); });
  }
}

void LeaderRevive::Revive() {
  if (!IsDown()) return;
  CallOffFights();
  Restore();
  gameObject()->SetActive(true);
  if (auto* fight = GetComponent<FightScript>()) {
    if (fight->haveHealthBar && fight->healthbarScript) fight->healthbarScript->SetHealthBar();
  }
  GatherArmy();
  SnapCamera();
}

// The houses he was storming and has not won go back to waiting for him: their defenders stop
// where they are, his soldiers leave the fight, and walking in starts it afresh. A won house
// he was hacking stays his.
void LeaderRevive::CallOffFights() {
  auto* movement = GetComponent<PlayerMovement>();
  auto* fight = GetComponent<FightScript>();
  for (auto* house : Everywhere<EnemyHouseScript>(LevelOf(*gameObject()))) {
    bool his = (fight && fight->enemyHouse.get() == house) ||
               (movement && Gameplay::Contains(movement->enemyhouses, house->gameObject()));
    if (!his || house->isWon) continue;
    for (const ObjectRef& member : house->inFightSoldiers) StandDown(member.get());
    for (const ObjectRef& defender : house->enemySoldiers) StandDown(defender.get());
    house->RemoveHouseEnemyRefrence();
    house->isFighting = false;
    house->gameObject()->setTag(Tags::ENEMY_HOUSE);
    if (movement) Gameplay::Remove(movement->enemyhouses, house->gameObject());
  }
  if (fight) fight->enemyHouse = nullptr;
}

void LeaderRevive::Restore() {
  transform().setLocalPosition(startPosition_);
  transform().setLocalRotation(startRotation_);
  if (auto* body = GetComponent<engine::Rigidbody>()) body->setVelocity(engine::Vec3(0));
  if (auto* fight = GetComponent<FightScript>()) {
    fight->health = fight->maxHealth;
    fight->target = nullptr;
    fight->isSwording = false;
    fight->letComeback = true;
    fight->EndSwordHit();
  }
  if (auto* movement = GetComponent<PlayerMovement>()) {
    movement->isInFight = movement->followAfterFight = movement->mouseIsDown = false;
    movement->target = movement->savedTarget = movement->destroyableBuilding = nullptr;
    movement->fightDistance = 0;
    movement->oldPosition = transform().position();
  }
  if (auto* collisions = GetComponent<PlayerCollisions>()) {
    collisions->target = nullptr;
    collisions->fall = false;
  }
  if (GameObject* figure = deathFigure_.get()) {
    figure->SetActive(false);
    figure->transform().SetParent(&transform(), false);
    figure->transform().setLocalPosition(figurePosition_);
    figure->transform().setLocalRotation(figureRotation_);
  }
}

// Every soldier still alive falls in behind him again, as after a won fight.
void LeaderRevive::GatherArmy() {
  auto* army = GetComponent<FollowedMatrix>();
  if (!army) return;
  army->soldiersInFollow = army->allSoldiers;
  army->FormUp();
}

// The camera was left where he fell; it picks him up at once instead of sweeping across.
void LeaderRevive::SnapCamera() {
  engine::Camera* camera = engine::Camera::main();
  auto* follow = camera ? camera->GetComponent<CameraMovement>() : nullptr;
  if (!follow || follow->target.get() != gameObject()) return;
  follow->SnapToTarget();
}
