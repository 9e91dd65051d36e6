#pragma once
// Steering of one soldier: to its waiting spot, after its formation slot, at an enemy, or at an
// emptied enemy house.
#include "engine/physics/Rigidbody.h"
#include "game/GameplayTypes.h"

class FightScript;
class StickmanAnimations;

class SoldierMovement : public engine::Component {
  ENGINE_COMPONENT(SoldierMovement)
 public:
  engine::Ref<engine::Rigidbody> rig;
  ObjectRef player;
  ObjectRef target;
  ObjectRef destroyableBuilding;
  engine::Ref<StickmanAnimations> stickmanAnimations;
  engine::Ref<FightScript> fightScript;
  engine::Vec3 savedPos{0, 0, 0};
  engine::Vec3 firstAngle{0, 0, 0};
  bool isInFight = false;
  bool Rotate = false;
  bool canFollowPlayer = false;
  float speed = 0;
  float followSpeed = 0.2f;
  float followPlayerSpeed = 0.26f;
  float movementOffsetToRun = 0.15f;
  float fightDistance = 0;
  float distanceToLookAtPlayer = 0.35f;
  float distanceToLookAtBuilding = 1.1f;

  static void Reflect(engine::Fields<SoldierMovement>& f);
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void FollowTarget(engine::GameObject& goal, bool& skipToEnd);
  void WhenNotFighting();
};

// Removes a positive vertical velocity: stickmen never rise, but may fall.
void ClampRise(engine::Rigidbody* rig);
