#pragma once
// A fighter's health bar: shows the share of health left after a hit and slowly restores it
// after a pause without hits.
#include "game/GameplayTypes.h"

class FightScript;

class HealthbarScript : public engine::Component {
  ENGINE_COMPONENT(HealthbarScript)
 public:
  engine::Ref<FightScript> fightScript;
  ObjectRef healthbar;
  ObjectRef healthbarCanvas;
  engine::RoutineHandle recovery;
  float timeAfterHitToRecovery = 3;
  float recoveryStep = 0.05f;
  float recoveryStepTime = 1;

  static void Reflect(engine::Fields<HealthbarScript>& f);
  void Start() override;
  void Update() override;
  void SetHealthBar();

 private:
  engine::Routine Recover();
  void ShowBar(bool shown);
  bool shown_ = false;
  bool shownForFight_ = false;  // shown because the leader fights, not because he was hit
};
