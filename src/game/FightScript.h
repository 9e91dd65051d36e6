#pragma once
// Every fighter's combat: health, the target it strikes, timed touch damage, deaths and what
// follows them (loot, list upkeep, re-pairing, the end of the level), knock-back, and death by
// falling into the water.
#include "engine/physics/Rigidbody.h"
#include "engine/render/TrailRenderer.h"
#include "game/GameplayTypes.h"

class EnemyHouseScript;
class FollowedMatrix;
class HealthbarScript;
class SwordScript;

class FightScript : public engine::Component {
  ENGINE_COMPONENT(FightScript)
 public:
  // Seconds between the leader's death in a fight and the end of the level.
  static constexpr float FAIL_DELAY_AFTER_DEATH = 1;
  // Where a fighter without a death effect of his own goes up in smoke.
  static constexpr const char* DEATH_PUFF_TEMPLATE = "Templates/DeathPuff";

  FightTool fightTool = FightTool::Hand;
  engine::Ref<FollowedMatrix> followedMatrix;
  engine::Ref<SwordScript> sword;
  engine::Ref<engine::TrailRenderer> swordTrail;
  ObjectRef target;
  ObjectList coins;
  engine::RoutineHandle decreaseHealth;
  engine::RoutineHandle waitToReturn;
  engine::Ref<engine::Rigidbody> rig;
  engine::Ref<HealthbarScript> healthbarScript;
  engine::Ref<EnemyHouseScript> enemyHouse;
  ObjectRef bloodSplash;
  ObjectRef deathPlayer;
  float decreaseHealthTime = 0.5f;
  int health = 1;
  int maxHealth = 1;
  float followSpeed = 0;
  bool haveHealthBar = false;
  int hitPower = 1;
  float returnTime = 0.35f;
  bool isSwording = false;
  int coinIndexInList = 0;
  bool destroyBuilding = false;
  ObjectRef destroyableBuilding;
  bool letComeback = true;
  float force = 3500;
  engine::Vec3 forceDir{0, 0, 0};
  ObjectRef bloodParticle;
  bool startHitBySword = false;
  ObjectRef parent;

  static void Reflect(engine::Fields<FightScript>& f);
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  void DecreaseTargetHealth();
  void DecreaseTargetHealthBySword(engine::GameObject* target, int hitPower);
  void GetReadyToFight(const ObjectList& soldiers, const ObjectList& enemies);
  void SetInFightSoldiers(EnemyHouseScript* house, const ObjectList& soldiers);
  void KillATarget(engine::GameObject* target);
  void DecreaseHealth(engine::GameObject* target, int hitPower);
  void DecreaseBuildingHealth(engine::GameObject* target);
  void StartSwordHit();
  void EndSwordHit();
  void EnemyReturn();
  void Push(const engine::Vec3& hitCenterPos, float force);
  void DestroyByFallingInWater(engine::GameObject* target);
  void ActiveCoins(engine::GameObject* enemy);
  void ActiveStones(EnemyHouseScript& house);
  void PlayBloodParticle();
  void PlayDeathParticle();

 private:
  engine::Routine DamageRoutine();
  engine::Routine KnockBack();
  engine::Routine ReturnDecision();
  engine::Transform* ParentTransform() const;
};

// The level ends with Fail unless the game has failed already.
void RaiseFailUnlessFailed();
