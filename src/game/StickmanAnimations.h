#pragma once
// Switches a stickman's animator between its named states for the steering components, and runs
// the cheer after an enemy house falls.
#include <string>

#include "engine/anim/Animator.h"
#include "game/GameplayTypes.h"

class FightScript;

class StickmanAnimations : public engine::Component {
  ENGINE_COMPONENT(StickmanAnimations)
 public:
  engine::Ref<engine::Animator> anim;
  engine::Ref<FightScript> fightScript;
  bool playWinAnim = false;
  float playAnimTime = 3.19f;
  bool isRunning = false;

  static void Reflect(engine::Fields<StickmanAnimations>& f);
  void Awake() override;
  void Start() override;

  void PlayRunAnim();
  void PlayIdleAnim();
  void PlayFightAnim();
  void PlayDodginAnim();
  void PlayDeathAnim();
  void PlayTauntBattlecryAnim();
  void EndSwordFanction();
  void PlayWinAnim(const ObjectList& list, const engine::Vec3& enemyHousePos);
  static void StopWinAnim(const ObjectList& list);
  static void LookAtYAxis(const engine::Vec3& targetPosition, engine::GameObject& obj);

 private:
  void Play(const std::string& state);
  std::string FightState() const;
  engine::Routine Cheer(engine::Ref<StickmanAnimations> stickman);
};
