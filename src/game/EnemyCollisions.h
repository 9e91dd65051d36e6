#pragma once
// A defender's contact rules: the fighter it is paired with, and the water.
#include "engine/physics/Collider.h"
#include "game/GameplayTypes.h"

class EnemyMovement;
class FightScript;

class EnemyCollisions : public engine::Component {
  ENGINE_COMPONENT(EnemyCollisions)
 public:
  ObjectRef target;
  engine::Ref<EnemyMovement> enemyMovement;
  engine::Ref<FightScript> fightScript;

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override { Engage(*other.gameObject()); }
  void OnTriggerStay(engine::Collider& other) override { Engage(*other.gameObject()); }
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void Engage(engine::GameObject& other);
};
