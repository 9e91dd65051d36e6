#pragma once
// Steering of one defender: waits inside its house, chases the fighter it is paired with, is
// knocked back, and walks home when it loses its opponent.
#include "engine/physics/Rigidbody.h"
#include "game/GameplayTypes.h"

class FightScript;
class StickmanAnimations;

class EnemyMovement : public engine::Component {
  ENGINE_COMPONENT(EnemyMovement)
 public:
  ObjectRef player;
  ObjectRef target;
  engine::Ref<FightScript> fightScript;
  engine::Ref<StickmanAnimations> stickmanAnimations;
  engine::Vec3 savedPos{0, 0, 0};
  bool isInFight = false;
  float speed = 0;
  float followSpeed = 0.16f;
  float movementOffsetToRun = 0.02f;
  float fightDistance = 0;
  float distanceToLookAtPlayer = 0.35f;
  engine::Vec3 firstPos{0, 0, 0};
  engine::Vec3 firstAngle{0, 0, 0};
  bool returnToFirstPos = false;
  engine::Ref<engine::Rigidbody> rig;
  bool letComeBack = true;
  bool start = true;
  bool Rotate = false;

  static void Reflect(engine::Fields<EnemyMovement>& f);
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  void Chase(engine::GameObject& goal);
  void WalkHome();
};
