/*
 * Declares the component that takes the engine's trigger and collision callbacks for the leader
 * and holds references to the movement, fight, formation, stone and resource components. House
 * contact is divided among private methods that take the house by reference, so their caller must
 * already have one, while HitEnemies takes a pointer.
 */
#pragma once
// The leader's contact rules: loot, friendly and enemy houses, defenders, the water.
#include "engine/physics/Collider.h"
#include "game/GameplayTypes.h"

// Forward declarations are enough while the header holds just Ref handles; code that calls into
// these classes needs their full headers.
class FightScript;
class FollowedMatrix;
class PlayerMovement;
class ResourcesManager;
class StackStones;

class EnemyHouseScript;

class PlayerCollisions : public engine::Component {
  ENGINE_COMPONENT(PlayerCollisions)
 public:
  ObjectRef target;
  engine::Ref<PlayerMovement> playerMovement;
  engine::Ref<FightScript> fightScript;
  engine::Ref<FollowedMatrix> followedMatrix;
  engine::Ref<StackStones> stackStones;
  engine::Ref<ResourcesManager> resourcesManager;
  bool fall = false;

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;

  void HitEnemies(engine::GameObject* enemy);

 private:
  void EnterEnemyHouse(engine::GameObject& house);
  void EnterReturnedEnemyHouse(engine::GameObject& house);
  void JoinFight(EnemyHouseScript& house);
  void HackBuilding(engine::GameObject& house);
};
