/*
 * Steers one defender on each physics step. The first step hides it at firstPos, which its house
 * has set, and the house later switches it on again. From then on it chases its target while
 * isInFight is set, idles without one, or walks home once FightScript sets returnToFirstPos, which
 * outranks any target.
 */
#include "game/EnemyMovement.h"

#include "game/EnemyHouseScript.h"
#include "game/FightScript.h"
#include "game/SoldierMovement.h"
#include "game/StickmanAnimations.h"

using engine::GameObject;

ENGINE_REGISTER_COMPONENT(EnemyMovement)

void EnemyMovement::Reflect(engine::Fields<EnemyMovement>& f) {
  f.Add("player", &EnemyMovement::player).Add("followSpeed", &EnemyMovement::followSpeed);
}

void EnemyMovement::Awake() {
  fightScript = GetComponent<FightScript>();
  stickmanAnimations = GetComponent<StickmanAnimations>();
  rig = GetComponent<engine::Rigidbody>();
}

void EnemyMovement::Start() {
  speed = 0;
  savedPos = transform().position();
  isInFight = false;
  firstAngle = transform().eulerAngles();
  returnToFirstPos = false;
  letComeBack = true;
  start = true;
  Rotate = false;
}

void EnemyMovement::Chase(GameObject& goal) {
  auto* animations = stickmanAnimations.get();
  float fd = fightDistance;
  float d = Gameplay::Distance(*gameObject(), goal);
  // Between the two limits nothing changes, so a defender at the edge does not flicker between
  // running and fighting: with a fightDistance of 1 it runs beyond 1.25, fights at 1 or less, and
  // in between keeps its last speed and animation.
  if (d > fd + 0.25f) {
    if (letComeBack) {
      speed = Gameplay::RunSpeed(followSpeed);
      Rotate = false;
      if (animations) animations->PlayRunAnim();
    } else {
      // While a knock-back lasts it must not run against the push, so its own step is zero.
      speed = 0;
      Rotate = true;
      if (animations) animations->PlayDodginAnim();
    }
  } else if (d <= fd) {
    Rotate = true;
    if (animations) animations->PlayFightAnim();
  }
  // Moved and turned in one go: each change of a transform re-marks the whole stickman rig.
  engine::Transform& self = transform();
  engine::Vec3 target = goal.transform().position();
  engine::Vec3 next = Gameplay::StepOnGround(self.position(), target, speed);
  self.SetPositionAndRotation(next, Gameplay::TurnTowardOnYAxis(self.rotation(), next, target));
}

void EnemyMovement::WalkHome() {
  speed = Gameplay::RunSpeed(followSpeed);
  Rotate = false;
  if (stickmanAnimations) stickmanAnimations->PlayRunAnim();
  transform().setPosition(Gameplay::StepOnGround(transform().position(), firstPos, speed));
  Gameplay::LookAtYAxis(transform(), firstPos);
  if (glm::distance(transform().position(), firstPos) <= 1) {
    returnToFirstPos = false;
    // Switched off before the house is asked to check, since the house looks for defenders that
    // are still active.
    gameObject()->SetActive(false);
    if (fightScript && fightScript->enemyHouse) fightScript->enemyHouse->CheckHouseForTag();
  }
}

void EnemyMovement::FixedUpdate() {
  if (start) {
    // Defenders wait inside until their house brings them out.
    start = false;
    gameObject()->SetActive(false);
    transform().setPosition(firstPos);
    return;
  }
  GameObject* goal = target.get();
  if (isInFight && goal && !returnToFirstPos) {
    Chase(*goal);
  } else if (!returnToFirstPos) {
    Rotate = false;
    if (stickmanAnimations) stickmanAnimations->PlayIdleAnim();
  }
  if (returnToFirstPos) WalkHome();
  if (rig) Gameplay::StepOffTheRim(*rig);
  ClampRise(rig.get());
  savedPos = transform().position();
}
