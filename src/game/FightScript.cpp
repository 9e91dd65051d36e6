/*
 * Holds a fighter's health and settles its blows, for the leader, soldiers and defenders alike. A
 * blow comes from the repeating DamageRoutine or from the sword, and the striker's own component
 * takes the health from the victim's. At 0 KillATarget removes the victim from the army's and the
 * house's lists, takes it out of play and has GetReadyToFight pair those left or end the fight.
 * Drowning goes the same way without a striker's blow. The lists in enemyHouse and followedMatrix
 * are shared by the fighters, so a victim must leave them before the next pairing.
 */
#include "game/FightScript.h"

#include "audio/AudioManager.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/events/ProgressionEvents.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/render/ParticleSystem.h"
#include "game/CoinMovement.h"
#include "game/EnemyHouseScript.h"
#include "game/EnemyMovement.h"
#include "game/FollowedMatrix.h"
#include "game/HealthbarScript.h"
#include "game/LeaderRevive.h"
#include "game/PlayerCollisions.h"
#include "game/PlayerMovement.h"
#include "game/SoldierMovement.h"
#include "game/StickmanAnimations.h"
#include "game/SwordScript.h"

using engine::GameObject;
using engine::Ref;
using engine::Routine;
using engine::WaitForSeconds;

ENGINE_REGISTER_COMPONENT(FightScript)

namespace {
// The leader's sword states raise these at the start and end of each swing; without them the
// sword never strikes.
[[maybe_unused]] const bool kSwingEventsRegistered = [] {
  engine::AnimationEvents::Register<FightScript>("StartSwordHit", &FightScript::StartSwordHit);
  engine::AnimationEvents::Register<FightScript>("EndSwordHit", &FightScript::EndSwordHit);
  return true;
}();

// The dead leader is laid down instead: a second chance brings him back with his army.
void RemoveFromPlay(GameObject& victim) {
  if (victim.CompareTag(Tags::PLAYER)) {
    LeaderRevive::LayDown(victim);
  } else {
    engine::Destroy(&victim);
  }
}

}  // namespace

void FightScript::Reflect(engine::Fields<FightScript>& f) {
  f.Add("fightTool", &FightScript::fightTool)
      .Add("followedMatrix", &FightScript::followedMatrix)
      .Add("sword", &FightScript::sword)
      .Add("swordTrail", &FightScript::swordTrail)
      .Add("coins", &FightScript::coins)
      .Add("healthbarScript", &FightScript::healthbarScript)
      .Add("bloodSplash", &FightScript::bloodSplash)
      .Add("deathPlayer", &FightScript::deathPlayer)
      .Add("decreaseHealthTime", &FightScript::decreaseHealthTime)
      .Add("maxHealth", &FightScript::maxHealth)
      .Add("haveHealthBar", &FightScript::haveHealthBar)
      .Add("hitPower", &FightScript::hitPower)
      .Add("returnTime", &FightScript::returnTime)
      .Add("force", &FightScript::force)
      .Add("bloodParticle", &FightScript::bloodParticle)
      .Add("parent", &FightScript::parent);
}

void RaiseFailUnlessFailed() {
  if (GameManager::instance) GameManager::instance->FailUnlessFailed();
}

void FightScript::Awake() {
  rig = GetComponent<engine::Rigidbody>();
  Gameplay::LetOneSidePassThrough();
}

void FightScript::Start() {
  isSwording = false;
  destroyBuilding = false;
  startHitBySword = false;
  letComeback = true;
  if (gameObject()->CompareTag(Tags::ENEMY)) {
    // Defenders and soldiers take the speed of their movement component; for any other tag
    // followSpeed keeps the value it has.
    if (auto* movement = GetComponent<EnemyMovement>()) followSpeed = movement->followSpeed;
  } else if (gameObject()->CompareTag(Tags::SOLDIER)) {
    if (auto* movement = GetComponent<SoldierMovement>()) followSpeed = movement->followSpeed;
  }
  health = maxHealth;
}

// The place for loot and effects that must outlast the fighter or house that carried them; null
// when no parent is set.
engine::Transform* FightScript::ParentTransform() const {
  return parent ? &parent->transform() : nullptr;
}

// --- damage ----------------------------------------------------------------------------------

void FightScript::DecreaseTargetHealth() {
  // Only one damage timer may run per fighter. Restarting it also starts the wait anew, so a fresh
  // target is not struck at once.
  StopRoutine(decreaseHealth);
  decreaseHealth = StartRoutine(DamageRoutine());
}

Routine FightScript::DamageRoutine() {
  for (;;) {
    co_await WaitForSeconds{decreaseHealthTime};
    // The target is read again after each wait, because it may have died or been exchanged
    // meanwhile. With none left the routine ends, and DecreaseTargetHealth has to start it again.
    GameObject* victim = target.get();
    if (!victim) co_return;
    // A won house takes blows as a building; any other target is treated as a fighter, and
    // DecreaseHealth ignores it if it has no FightScript.
    if (!victim->CompareTag(Tags::EMPTY_ENEMY_HOUSE)) {
      DecreaseHealth(victim, hitPower);
    } else {
      DecreaseBuildingHealth(victim);
    }
  }
}

void FightScript::DecreaseTargetHealthBySword(GameObject* victim, int power) {
  if (!victim) return;
  if (!victim->CompareTag(Tags::EMPTY_ENEMY_HOUSE)) {
    DecreaseHealth(victim, power);
  } else {
    // The power passed in counts against fighters only; a building loses this fighter's hitPower.
    DecreaseBuildingHealth(victim);
  }
}

void FightScript::DecreaseHealth(GameObject* victim, int power) {
  // Two strikers can bring a fighter down in one frame, and it stays until the frame's end: it
  // dies once. A second death would go through its house's books again and, after the house's
  // last defender, tag the won house as one to enter again, which no sword could then hack.
  if (victim->destroyRequested()) return;
  Ref<GameObject> victimRef = victim;
  auto* other = victim->GetComponent<FightScript>();
  if (!other) return;
  other->health -= power;
  other->PlayBloodParticle();
  AudioManager::PlayGameSound("hit");
  // Clamped before the health bar is refreshed: 3 health less a blow of 5 gives 0, not -2.
  other->health = std::max(0, other->health);
  if (other->haveHealthBar && other->healthbarScript) other->healthbarScript->SetHealthBar();
  // The leader's death never depends on the striker still having a house: a leader left at 0
  // health would stand there for good and the level would never end.
  if (other->health <= 0 && victimRef && (enemyHouse || victim->CompareTag(Tags::PLAYER)))
    KillATarget(victim);
}

void FightScript::DecreaseBuildingHealth(GameObject* building) {
  auto* house = building->GetComponent<EnemyHouseScript>();
  if (!house) return;
  house->health -= hitPower;
  house->Shake();
  AudioManager::PlayGameSound("hit");
  // The clamp is what lets the test for exactly 0 below succeed: 2 health less a blow of 5 would
  // otherwise stand at -3 and the house would not fall.
  house->health = std::max(0, house->health);
  // Stones come loose on each hit, the last included, so they must be copied before the house is
  // destroyed.
  ActiveStones(*house);
  if (house->health == 0) house->Destroy();
}

// --- deaths ----------------------------------------------------------------------------------

void FightScript::KillATarget(GameObject* victim) {
  // Runs on the killer, not on the victim. The order matters: first the lists, then the killer's
  // own target, then the removal, and last the new pairing, which would otherwise hand out the
  // dead fighter again.
  Ref<GameObject> victimRef = victim;
  EnemyHouseScript* house = enemyHouse.get();
  if (victim->CompareTag(Tags::ENEMY)) {
    // Before the removal below, so the coins are moved out of the enemy while it is still there.
    ActiveCoins(victim);
    if (house) house->DefenderGone(victim);
  } else if (victim->CompareTag(Tags::SOLDIER)) {
    if (followedMatrix) Gameplay::Remove(followedMatrix->allSoldiers, victim);
    if (house) Gameplay::Remove(house->inFightSoldiers, victim);
  } else if (victim->CompareTag(Tags::PLAYER)) {
    // With the flag down, the pairing at the end of this method is skipped and the defenders are
    // not matched against a dead leader.
    if (house) house->isFighting = false;
    if (auto* movement = victim->GetComponent<PlayerMovement>()) movement->EndFight();
    if (auto* victimFight = victim->GetComponent<FightScript>()) {
      // The figure is a separate object that plays the death in the leader's place, so it is moved
      // out from under him before he is laid down.
      if (GameObject* figure = victimFight->deathPlayer.get()) {
        figure->SetActive(true);
        figure->transform().SetParent(ParentTransform(), true);
        if (auto* animations = figure->GetComponent<StickmanAnimations>())
          animations->PlayDeathAnim();
      }
    }
    // Not a routine of this fighter: the killer may die, fall or go home within the second.
    if (GameManager::instance) GameManager::instance->FailAfter(FAIL_DELAY_AFTER_DEATH);
  }

  // The killer lets go of its victim here; if the fight goes on, the pairing below may give it
  // another.
  if (gameObject()->CompareTag(Tags::PLAYER)) {
    if (auto* collisions = GetComponent<PlayerCollisions>()) collisions->target = nullptr;
    isSwording = false;
  } else if (gameObject()->CompareTag(Tags::SOLDIER) && victim->CompareTag(Tags::ENEMY)) {
    if (auto* movement = GetComponent<SoldierMovement>()) movement->target = nullptr;
  } else if (gameObject()->CompareTag(Tags::ENEMY)) {
    if (auto* movement = GetComponent<EnemyMovement>()) movement->target = nullptr;
  }

  if (!victimRef) return;
  if (auto* victimFight = victim->GetComponent<FightScript>()) victimFight->PlayDeathParticle();
  RemoveFromPlay(*victim);
  if (house && house->isFighting) GetReadyToFight(house->inFightSoldiers, house->enemySoldiers);
}

void FightScript::GetReadyToFight(const ObjectList& soldiers, const ObjectList& enemies) {
  EnemyHouseScript* house = enemyHouse.get();
  // No defenders left means the fight is over: the house is won and the leader released, and
  // nobody is paired.
  if (house && house->enemySoldiers.empty()) {
    house->isFighting = false;
    house->EndFight();
    if (followedMatrix && followedMatrix->player) {
      if (auto* movement = followedMatrix->player->GetComponent<PlayerMovement>()) {
        movement->EndFight();
      }
    }
    return;
  }
  if (followedMatrix) {
    // Copies: the pairing may change the lists it is given.
    ObjectList fighters = soldiers;
    ObjectList defenders = enemies;
    followedMatrix->SetPosition(fighters, defenders, true);
  }
}

void FightScript::SetInFightSoldiers(EnemyHouseScript* house, const ObjectList& soldiers) {
  if (!followedMatrix || !house) return;
  for (const ObjectRef& member : followedMatrix->allSoldiers) {
    // Only members of the army that are also in the given list join the fight, in the army's
    // order. Anyone in the list who is not in allSoldiers is passed over.
    if (Gameplay::Contains(soldiers, member.get())) house->inFightSoldiers.push_back(member);
  }
  // The whole following list is emptied, including soldiers who were not picked for this fight.
  followedMatrix->soldiersInFollow.clear();
}

// --- loot and effects -------------------------------------------------------------------------

void FightScript::ActiveCoins(GameObject* enemy) {
  // The coins hang on the victim's component, not on the killer's.
  auto* enemyFight = enemy->GetComponent<FightScript>();
  if (!enemyFight) return;
  engine::Vec3 from = enemy->transform().position();
  for (const ObjectRef& coin : enemyFight->coins) {
    if (!coin) continue;
    coin->SetActive(true);
    // Each coin bursts away from this point, so it needs the place where the enemy fell.
    if (auto* movement = coin->GetComponent<CoinMovement>()) movement->enemyPos = from;
    coin->transform().SetParent(ParentTransform(), true);
  }
}

void FightScript::ActiveStones(EnemyHouseScript& house) {
  engine::Vec3 middle =
      house.middlePoint ? house.middlePoint->transform().position() : house.transform().position();
  for (const ObjectRef& stone : house.stones) {
    if (!stone) continue;
    // Copies are thrown and the house keeps its own stones for the next hit. A house with 25
    // health and 3 stones, struck for 5 at a time, falls after 5 hits and gives 15.
    GameObject* copy =
        engine::Instantiate(stone.get(), stone->transform().position(),
                            stone->transform().rotation(), stone->transform().parent());
    copy->SetActive(true);
    if (auto* movement = copy->GetComponent<CoinMovement>()) movement->enemyPos = middle;
    copy->transform().SetParent(ParentTransform(), true);
  }
}

void FightScript::PlayBloodParticle() {
  GameObject* effect = bloodParticle.get();
  if (!effect) return;
  GameObject* copy =
      engine::Instantiate(effect, effect->transform().position(), effect->transform().rotation(),
                          effect->transform().parent());
  copy->SetActive(true);
  // Moved out of the fighter, so that the blood of a last blow is not removed together with him.
  copy->transform().SetParent(ParentTransform(), true);
  engine::Destroy(copy, 1.2f);
}

// Fighters without a death effect of their own go up in the shared puff.
void FightScript::PlayDeathParticle() {
  GameObject* splash = bloodSplash.get();
  // The shared puff starts 0.8 above the fighter's position and is removed after 1.5 seconds; if
  // the template cannot be loaded, the death simply shows no effect.
  if (!splash) {
    engine::Template puff = engine::Assets::LoadTemplate(DEATH_PUFF_TEMPLATE);  // kept once loaded
    if (!puff) return;
    GameObject* copy = engine::Instantiate(puff, transform().position() + engine::Vec3(0, 0.8f, 0),
                                           engine::Quat(1, 0, 0, 0), ParentTransform());
    if (auto* particles = copy->GetComponent<engine::ParticleSystem>()) particles->Play();
    engine::Destroy(copy, 1.5f);
    return;
  }
  // The fighter's own splash is used up rather than copied. It has to leave the fighter before
  // RemoveFromPlay, which is why KillATarget plays it first.
  splash->SetActive(true);
  splash->transform().SetParent(ParentTransform(), true);
  engine::Destroy(splash, 5.0f);
}

// --- sword and knock-back ---------------------------------------------------------------------

void FightScript::StartSwordHit() {
  // The sword can strike only between this event and EndSwordHit, so a swing needs both.
  if (sword) sword->canCollision = true;
  if (swordTrail) swordTrail->emitting = true;
  startHitBySword = true;
  AudioManager::PlayGameSound("sword-swing");
}

void FightScript::EndSwordHit() {
  if (sword) sword->canCollision = false;
  if (swordTrail) swordTrail->emitting = false;
  startHitBySword = false;
}

void FightScript::Push(const engine::Vec3& hitCenterPos, float pushForce) {
  force = pushForce;
  engine::Vec3 away = transform().position() - hitCenterPos;
  // A hit centre exactly on the fighter gives no direction, and normalizing a zero vector would
  // yield invalid numbers; the push is then zero.
  forceDir = glm::dot(away, away) > 0 ? glm::normalize(away) : engine::Vec3(0);
  StartRoutine(KnockBack());
}

Routine FightScript::KnockBack() {
  auto* movement = GetComponent<EnemyMovement>();
  letComeback = false;
  // EnemyMovement has a flag of its own, which makes a defender stand and dodge rather than run
  // while it is pushed. Soldiers and the leader have no such component and are only pushed.
  if (movement) movement->letComeBack = false;
  co_await WaitForSeconds{0.3f};
  letComeback = true;
  // Fetched again, since the component found before the wait may be gone by now.
  if ((movement = GetComponent<EnemyMovement>())) movement->letComeBack = true;
}

void FightScript::FixedUpdate() {
  if (letComeback) return;
  if (rig) rig->AddForce(forceDir * force, engine::ForceMode::Force);
  // The push fades by 50 with each physics step: one of 500 gives 500, 450 and so on down to 50 on
  // the tenth step. If the knock-back lasts beyond the eleventh, the force turns negative and
  // pulls the fighter back.
  force -= 50;
}

// --- giving up a chase -------------------------------------------------------------------------

void FightScript::EnemyReturn() {
  // Losing an opponent again starts the wait from the beginning, so only the latest decision
  // counts.
  StopRoutine(waitToReturn);
  waitToReturn = StartRoutine(ReturnDecision());
}

Routine FightScript::ReturnDecision() {
  auto* movement = GetComponent<EnemyMovement>();
  ObjectList self{ObjectRef(gameObject())};
  // First try: a defender without an opponent is offered to the soldiers still fighting here. The
  // leader is left out, so with him and two soldiers in the list the two soldiers are paired
  // against it.
  if (movement && !movement->target && enemyHouse && enemyHouse->inFightSoldiers.size() > 1) {
    ObjectList others = enemyHouse->inFightSoldiers;
    Gameplay::Remove(others, movement->player.get());
    GetReadyToFight(others, self);
  }
  co_await WaitForSeconds{returnTime};
  movement = GetComponent<EnemyMovement>();
  // It goes home only if the wait brought no new target and a single fighter is left at the house.
  // With more than one still there it stays out.
  if (movement && !movement->target && enemyHouse && enemyHouse->inFightSoldiers.size() == 1) {
    movement->returnToFirstPos = true;
    GetReadyToFight(enemyHouse->inFightSoldiers, self);
  }
}

// --- the water ---------------------------------------------------------------------------------

void FightScript::DestroyByFallingInWater(GameObject* victim) {
  if (!victim) return;
  EnemyHouseScript* house = enemyHouse.get();
  if (victim->CompareTag(Tags::ENEMY)) {
    // Its coins and stones sink with it.
    if (house) house->DefenderGone(victim);
  } else if (victim->CompareTag(Tags::SOLDIER)) {
    if (followedMatrix) {
      // A drowning soldier may have been walking behind the leader rather than fighting, so he
      // leaves the following list as well.
      Gameplay::Remove(followedMatrix->allSoldiers, victim);
      Gameplay::Remove(followedMatrix->soldiersInFollow, victim);
    }
    if (house) Gameplay::Remove(house->inFightSoldiers, victim);
  } else if (victim->CompareTag(Tags::PLAYER)) {
    if (house) house->isFighting = false;
    if (auto* movement = victim->GetComponent<PlayerMovement>()) movement->EndFight();
    // Drowning fails the level at once, without the delay that follows a death by a blow.
    RaiseFailUnlessFailed();
  }

  // One step that stops at the first missing piece.
  [&] {
    // A return in here leaves only this inner step; the victim is still removed and the rest still
    // paired below.
    if (!followedMatrix) return;
    if (victim->CompareTag(Tags::ENEMY)) {
      for (const ObjectRef& soldier : followedMatrix->allSoldiers) {
        if (!soldier) continue;
        auto* fight = soldier->GetComponent<FightScript>();
        // Soldiers aiming at the drowned defender must drop it, or they would go on chasing
        // something that is being removed.
        if (fight && fight->target.get() == victim) {
          if (auto* movement = soldier->GetComponent<SoldierMovement>()) movement->target = nullptr;
        }
      }
    }
    if (!house) return;
    for (const ObjectRef& defender : house->enemySoldiers) {
      if (!defender) continue;
      auto* fight = defender->GetComponent<FightScript>();
      // The same for defenders who were after the victim, which matters when a soldier or the
      // leader drowns.
      if (fight && fight->target.get() == victim) {
        if (auto* movement = defender->GetComponent<EnemyMovement>()) movement->target = nullptr;
      }
    }
    GameObject* leader = followedMatrix->player.get();
    if (!leader) return;
    // The leader loses his target whoever it was, without the comparison made above; while the
    // fight goes on, the pairing below deals with him afresh.
    if (auto* leaderFight = leader->GetComponent<FightScript>()) leaderFight->target = nullptr;
    if (auto* collisions = leader->GetComponent<PlayerCollisions>()) collisions->target = nullptr;
    isSwording = false;
  }();

  RemoveFromPlay(*victim);
  // Skipped when the leader drowned, because his branch above has already ended the fight.
  if (house && house->isFighting) GetReadyToFight(house->inFightSoldiers, house->enemySoldiers);
}
