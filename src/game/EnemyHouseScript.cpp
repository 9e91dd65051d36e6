/*
 * Runs one enemy house from its guarded state to its fall. Start turns the exit marker into place
 * and gives the defenders their home; ActiveEnemies lets them out one by one. During a fight
 * enemySoldiers and inFightSoldiers hold the two sides, and the house writes a reference to itself
 * and the fight flag into their components. Once the last defender is gone, EndFight marks the
 * house won and either frees the fighters or hands them to another unwon house. FightScript then
 * lowers the health of the won building and calls Destroy at 0.
 */
#include "game/EnemyHouseScript.h"

#include "audio/AudioManager.h"
#include "engine/physics/Physics.h"
#include "game/EnemyMovement.h"
#include "game/FightScript.h"
#include "game/Labels.h"
#include "game/PlayerMovement.h"
#include "game/SoldierMovement.h"
#include "game/StickmanAnimations.h"
#include "game/TileSeizer.h"

using engine::GameObject;

ENGINE_REGISTER_COMPONENT(EnemyHouseScript)

void EnemyHouseScript::Reflect(engine::Fields<EnemyHouseScript>& f) {
  f.Add("soldierExitPos", &EnemyHouseScript::soldierExitPos)
      .Add("enemySoldiers", &EnemyHouseScript::enemySoldiers)
      .Add("stones", &EnemyHouseScript::stones)
      .Add("enemyNumText", &EnemyHouseScript::enemyNumText)
      .Add("player", &EnemyHouseScript::player)
      .Add("middlePoint", &EnemyHouseScript::middlePoint)
      .Add("exitSoldierPos", &EnemyHouseScript::exitSoldierPos)
      .Add("tileMesh", &EnemyHouseScript::tileMesh)
      .Add("borderTileMesh", &EnemyHouseScript::borderTileMesh)
      .Add("maxHealth", &EnemyHouseScript::maxHealth)
      .Add("shakeTime", &EnemyHouseScript::shakeTime)
      .Add("radiusToWinAnim", &EnemyHouseScript::radiusToWinAnim);
}

void EnemyHouseScript::Start() {
  isShaking = isFighting = isWon = false;
  health = maxHealth;
  float angle;
  if (Gameplay::ExitAngle(soldierExitPos, angle)) firstAngle = angle;
  if (exitSoldierPos && middlePoint) {
    engine::Vec3 middle = middlePoint->transform().position();
    engine::Transform& exit = exitSoldierPos->transform();
    // The pivot takes the marker's own height, so the turn carries it around the house without
    // raising or lowering it.
    Gameplay::RotateAroundY(exit, {middle.x, exit.position().y, middle.z}, firstAngle);
  }
  // Read only after the marker has been turned: defenders walk back to this point, and an earlier
  // reading would send them to where the marker stood before.
  engine::Vec3 home =
      exitSoldierPos ? exitSoldierPos->transform().position() : transform().position();
  for (const ObjectRef& defender : enemySoldiers) {
    if (!defender) continue;
    if (auto* movement = defender->GetComponent<EnemyMovement>()) movement->firstPos = home;
  }
  std::vector<engine::BoxCollider*> boxes;
  gameObject()->GetComponents(boxes);
  for (engine::BoxCollider* box : boxes) {
    // Of several boxes the one widest in x is kept; EndFight switches that one off.
    if (!bigCollider || box->size().x > bigCollider->size().x) bigCollider = box;
  }
}

void EnemyHouseScript::Update() {
  if (!enemyNumText) return;
  Labels::SetText(enemyNumText.get(), std::to_string(enemySoldiers.size()));
  // The first hit on the building hides the counter, and nothing in this class shows it again.
  if (health < maxHealth) enemyNumText->SetActive(false);
}

void EnemyHouseScript::ActiveEnemies() {
  if (enemySoldiers.empty()) return;
  // The whole garrison shares 0.8 seconds: four defenders come out 0.2 seconds apart, eight 0.1
  // apart. The check above keeps the division from zero.
  StartRoutine(BringOut(0.8f / static_cast<float>(enemySoldiers.size())));
}

engine::Routine EnemyHouseScript::BringOut(float stepTime) {
  for (;;) {
    if (enemySoldiers.empty()) co_return;
    GameObject* found = nullptr;
    // The list is searched afresh after each wait, since defenders may die or go home meanwhile. A
    // pass that finds nobody inside waits one more step and ends the routine.
    for (const ObjectRef& defender : enemySoldiers) {
      if (defender && !defender->activeSelf()) {
        found = defender.get();
        break;
      }
    }
    if (found && exitSoldierPos) {
      found->transform().setPosition(exitSoldierPos->transform().position());
      found->transform().setEulerAngles(exitSoldierPos->transform().eulerAngles());
      found->SetActive(true);
    }
    co_await engine::WaitForSeconds{stepTime};
    if (!found) co_return;
  }
}

void EnemyHouseScript::SetEnemyHouseToSoldiers() {
  // Fighters are bound to the house once per fight; a repeated call, or one after the win, changes
  // nothing.
  if (isFighting || isWon) return;
  isFighting = true;
  for (ObjectList* list : {&enemySoldiers, &inFightSoldiers}) {
    for (const ObjectRef& member : *list) {
      if (!member) continue;
      if (auto* fight = member->GetComponent<FightScript>()) fight->enemyHouse = this;
    }
  }
  ChangeFightingState(true);
}

void EnemyHouseScript::ChangeFightingState(bool fightState) {
  for (const ObjectRef& defender : enemySoldiers) {
    if (!defender) continue;
    if (auto* movement = defender->GetComponent<EnemyMovement>()) movement->isInFight = fightState;
  }
  for (const ObjectRef& member : inFightSoldiers) {
    if (!member) continue;
    // inFightSoldiers mixes soldiers with the leader, and each kind keeps the flag in its own
    // component, so the tag decides which one to look for.
    if (member->CompareTag(Tags::SOLDIER)) {
      if (auto* movement = member->GetComponent<SoldierMovement>())
        movement->isInFight = fightState;
    } else if (member->CompareTag(Tags::PLAYER)) {
      if (auto* movement = member->GetComponent<PlayerMovement>()) movement->isInFight = fightState;
    }
  }
}

void EnemyHouseScript::CheckHouseForTag() {
  bool anyOutside = std::any_of(enemySoldiers.begin(), enemySoldiers.end(),
                                [](const ObjectRef& d) { return d && d->activeSelf(); });
  // An empty list counts as nobody outside too. EndFight therefore has to run after this check, so
  // that its won tag replaces this one.
  if (!anyOutside) gameObject()->setTag(Tags::RETURNED_ENEMY_HOUSE);
}

void EnemyHouseScript::DefenderGone(GameObject* defender) {
  Gameplay::Remove(enemySoldiers, defender);
  CheckHouseForTag();
  // During a fight the win is left to FightScript::GetReadyToFight, which finds the list empty
  // once the victim has been removed.
  if (!enemySoldiers.empty() || isWon || isFighting) return;
  // The last one went while no fight was on (the leader had died or walked off): the house is
  // won all the same, else it could be neither fought nor entered again.
  EndFight();
  if (player) {
    if (auto* leader = player->GetComponent<PlayerMovement>()) leader->EndFight();
  }
}

void EnemyHouseScript::RemoveHouseEnemyRefrence() {
  // The flags go first, because ChangeFightingState reaches the fighters through the list that is
  // cleared below.
  ChangeFightingState(false);
  for (const ObjectRef& member : inFightSoldiers) {
    if (!member) continue;
    if (auto* fight = member->GetComponent<FightScript>()) fight->enemyHouse = nullptr;
  }
  inFightSoldiers.clear();
}

void EnemyHouseScript::SetAnotherEnemyHouse(EnemyHouseScript& next) {
  for (const ObjectRef& member : inFightSoldiers) {
    if (!member) continue;
    if (auto* fight = member->GetComponent<FightScript>()) fight->enemyHouse = &next;
  }
  // The next house's list is overwritten, not added to, so its side of the fight is exactly the
  // one that won here.
  next.inFightSoldiers = inFightSoldiers;
  if (!player) return;
  if (auto* leaderFight = player->GetComponent<FightScript>()) {
    // The leader fights on at the next house too: still naming this won one, his pairing would
    // find its defenders gone and end this fight again, without end.
    if (leaderFight->enemyHouse.get() == this) leaderFight->enemyHouse = &next;
    leaderFight->GetReadyToFight(next.inFightSoldiers, next.enemySoldiers);
  }
}

void EnemyHouseScript::EndFight() {
  // Set before the search, so this house cannot be picked as its own successor. It also ends the
  // chain when the next house has no defenders left and is won in turn.
  isWon = true;
  gameObject()->setTag(Tags::EMPTY_ENEMY_HOUSE);
  EnemyHouseScript* pending = nullptr;
  if (player) {
    if (auto* leader = player->GetComponent<PlayerMovement>()) {
      for (const ObjectRef& h : leader->enemyhouses) {
        auto* house = h ? h->GetComponent<EnemyHouseScript>() : nullptr;
        // The loop runs on after a match: of several unwon houses the last in the leader's list is
        // taken.
        if (house && !house->isWon) pending = house;
      }
    }
  }
  if (!pending) {
    if (bigCollider) bigCollider->setEnabled(false);
    RemoveHouseEnemyRefrence();
  } else {
    SetAnotherEnemyHouse(*pending);
  }
}

void EnemyHouseScript::SetSoldiersForWinAnim() {
  if (!player) return;
  ObjectList cheer{player};
  for (engine::Collider* collider :
       engine::Physics::OverlapSphere(transform().position(), radiusToWinAnim)) {
    GameObject* object = collider->gameObject();
    // Only trigger colliders count, so a soldier's solid collider does not add him a second time.
    if (collider->isTrigger() && object->CompareTag(Tags::SOLDIER)) cheer.emplace_back(object);
  }
  if (auto* animations = player->GetComponent<StickmanAnimations>()) {
    animations->PlayWinAnim(cheer, transform().position());
  }
}

void EnemyHouseScript::Destroy() {
  // Hits of several soldiers in one frame may each find the health at 0: it falls once.
  if (destroyed_) return;
  destroyed_ = true;
  AudioManager::PlayGameSound("house-fall");
  SetSoldiersForWinAnim();
  if (player) {
    if (auto* leader = player->GetComponent<PlayerMovement>()) {
      Gameplay::Remove(leader->enemyhouses, gameObject());
      // While other houses remain on the leader's list the fighters keep their flags and house,
      // which may already belong to the next fight.
      if (leader->enemyhouses.empty()) RemoveHouseEnemyRefrence();
    }
    if (auto* seizer = player->GetComponent<TileSeizer>()) {
      seizer->SetWreckage(tileMesh.get(), borderTileMesh, transform().position(), soldierExitPos);
    }
  }
  engine::Destroy(gameObject());
}

void EnemyHouseScript::Shake() {
  // The old timer must stop, or it would clear the flag early: with 0.4 seconds of shaking, a hit
  // at 0.3 keeps it going until 0.7.
  StopRoutine(waitForShake);
  waitForShake = StartRoutine(ShakeRoutine());
}

engine::Routine EnemyHouseScript::ShakeRoutine() {
  isShaking = true;
  co_await engine::WaitForSeconds{shakeTime};
  isShaking = false;
}
