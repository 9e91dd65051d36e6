#pragma once
// One coin or stone: bursts away from where it came from, can't be taken for half a second,
// then flies with growing speed to a point above whoever took it.
#include "engine/physics/Rigidbody.h"
#include "game/GameplayTypes.h"

class CoinMovement : public engine::Component {
  ENGINE_COMPONENT(CoinMovement)
 public:
  CollectableObject collectableObject = CollectableObject::Coin;
  engine::Vec3 enemyPos{0, 0, 0};
  ObjectRef player;
  engine::Ref<engine::Rigidbody> rig;
  float pausTime = 0.5f;
  bool canBeCollected = false;
  float maxDistanceDelta = 0.2f;
  float distanceToExCenter = 0;
  float yPos = 0;
  float force = 0;
  float radius = 0;
  float upwardsModifire = 0;

  static void Reflect(engine::Fields<CoinMovement>& f);
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  void MoveToPlayerPos(engine::GameObject* taker);
  void AddASmallForce(const engine::Vec3& playerPos);

 private:
  void Burst();
  engine::Routine Pause();
};
