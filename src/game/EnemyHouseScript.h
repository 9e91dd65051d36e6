#pragma once
// An enemy house: its defenders, the fight flags, the building's health, its tags over its
// life, shaking, and what happens when it is won and when it falls.
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameplayTypes.h"

class EnemyHouseScript : public engine::Component {
  ENGINE_COMPONENT(EnemyHouseScript)
 public:
  SoldierExitPos soldierExitPos = SoldierExitPos::Up;
  ObjectList enemySoldiers;
  ObjectList inFightSoldiers;
  ObjectList stones;
  ObjectRef enemyNumText;
  ObjectRef player;
  ObjectRef middlePoint;
  ObjectRef exitSoldierPos;
  engine::Ref<engine::MeshRenderer> tileMesh;
  std::vector<engine::Ref<engine::MeshRenderer>> borderTileMesh;
  engine::RoutineHandle waitForShake;
  engine::Ref<engine::BoxCollider> bigCollider;
  bool isFighting = false;
  bool isWon = false;
  int maxHealth = 25;
  int health = 25;
  bool isShaking = false;
  float shakeTime = 0.4f;
  float radiusToWinAnim = 5;
  float firstAngle = 0;

  static void Reflect(engine::Fields<EnemyHouseScript>& f);
  void Start() override;
  void Update() override;

  void ActiveEnemies();
  void SetEnemyHouseToSoldiers();
  void ChangeFightingState(bool fightState);
  void EndFight();
  void CheckHouseForTag();
  // A defender is gone for good (killed or drowned): it leaves the list; a house left empty
  // outside a fight is won.
  void DefenderGone(engine::GameObject* defender);
  void Shake();
  void Destroy();
  void RemoveHouseEnemyRefrence();
  void SetAnotherEnemyHouse(EnemyHouseScript& enemyHouse);
  void SetSoldiersForWinAnim();

 private:
  engine::Routine BringOut(float stepTime);
  engine::Routine ShakeRoutine();
  bool destroyed_ = false;
};
