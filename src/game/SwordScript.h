#pragma once
// The leader's sword: its trigger volume hits only while a swing is live.
#include "engine/physics/Collider.h"
#include "game/GameplayTypes.h"

class FightScript;

class SwordScript : public engine::Component {
  ENGINE_COMPONENT(SwordScript)
 public:
  engine::Ref<FightScript> fightScript;
  ObjectRef player;
  bool canCollision = false;

  static void Reflect(engine::Fields<SwordScript>& f);
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
};
