/*
 * Turns the joystick into velocity pushes on the leader's rigidbody and picks his facing and
 * animation. Update tracks the press, regroups the army after a fight and lets go of a building
 * left behind. FixedUpdate then pushes, moves the camera, chooses between running and
 * ChooseAnimation, and corrects the body's velocity last. The two share mouseIsDown, so running
 * needs a held press as well as a deflected stick.
 */
#include "game/PlayerMovement.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "game/CameraMovement.h"
#include "game/FightScript.h"
#include "game/FollowedMatrix.h"
#include "game/SoldierMovement.h"
#include "game/StickmanAnimations.h"

using engine::Vec3;

ENGINE_REGISTER_COMPONENT(PlayerMovement)

void PlayerMovement::Reflect(engine::Fields<PlayerMovement>& f) {
  f.Add("runSpeed", &PlayerMovement::runSpeed)
      .Add("joystickSensitivity", &PlayerMovement::joystickSensitivity)
      .Add("radiusToMove", &PlayerMovement::radiusToMove);
}

void PlayerMovement::Awake() {
  fightScript = GetComponent<FightScript>();
  rig = GetComponent<engine::Rigidbody>();
  stickmanAnimations = GetComponent<StickmanAnimations>();
  followedMatrix = GetComponent<FollowedMatrix>();
}

void PlayerMovement::Start() {
  oldPosition = transform().position();
  followAfterFight = isInFight = mouseIsDown = false;
  speed = runSpeed;
  fightDistance = 0;
  if (engine::Camera* main = engine::Camera::main()) {
    cameraMovement = main->GetComponent<CameraMovement>();
  }
}

void PlayerMovement::Update() {
  if (engine::Input::GetMouseButtonDown(0)) mouseIsDown = true;
  // A finger that held on through the fight leads the army on as well as a fresh press does.
  if (mouseIsDown && followAfterFight && enemyhouses.empty() && followedMatrix) {
    // Soldiers already following keep their place and are not added twice. FormUp comes after the
    // loop so that it works on the complete list. Clearing the flag makes this run once per
    // EndFight; while enemyhouses still has entries the request stays pending.
    for (const ObjectRef& s : followedMatrix->allSoldiers) {
      if (!Gameplay::Contains(followedMatrix->soldiersInFollow, s.get()))
        followedMatrix->soldiersInFollow.push_back(s);
    }
    followedMatrix->FormUp();
    followAfterFight = false;
  }
  // The release is read after the regrouping, so a press and release within one frame still bring
  // the army back.
  if (engine::Input::GetMouseButtonUp(0)) mouseIsDown = false;
  // With the fightDistance of 0 that Start sets, a building 2 units away is kept and one at 2.1 is
  // dropped. The sword flag and the fight target go with it, so FightScript does not keep swinging
  // at something out of reach.
  if (destroyableBuilding && fightScript &&
      Gameplay::Distance(*gameObject(), *destroyableBuilding) > fightDistance + 2) {
    fightScript->isSwording = false;
    fightScript->target = nullptr;
    destroyableBuilding = nullptr;
  }
}

void PlayerMovement::SetAnimatorSpeed(float value) {
  if (stickmanAnimations && stickmanAnimations->anim) stickmanAnimations->anim->speed = value;
}

void PlayerMovement::FixedUpdate() {
  // A missing joystick reads as zero on both axes, which gives no push and leads to the standing
  // branch below.
  float h = variableJoystick ? variableJoystick->Horizontal() : 0;
  float v = variableJoystick ? variableJoystick->Vertical() : 0;
  Vec3 direction = Vec3(0, 0, 1) * v + Vec3(1, 0, 0) * h;
  // Fallen into the sea, he sinks: a push toward the shore would only press him against it.
  if (rig && !Gameplay::InTheSea(transform().position()))
    rig->AddForce(direction * Gameplay::RunSpeed(speed), engine::ForceMode::VelocityChange);
  if (cameraMovement) cameraMovement->NewCameraPos();

  bool steering =
      mouseIsDown && (std::abs(v) > joystickSensitivity || std::abs(h) > joystickSensitivity);
  // Pushing on into the building he is hacking is hacking it, not running on the spot.
  if (steering && !PushesIntoBuilding(direction)) {
    SetAngle();
    // Playback follows the stronger axis: v = 0.3 and h = -0.8 run at 0.8. The other branch sets 1
    // again, or fight and idle would keep the slowed pace.
    SetAnimatorSpeed(std::max(std::abs(v), std::abs(h)));
    if (stickmanAnimations) stickmanAnimations->PlayRunAnim();
  } else {
    SetAnimatorSpeed(1);
    ChooseAnimation();
  }
  // The clamp comes last so that upward velocity left by the earlier calls is removed too.
  if (rig) Gameplay::StepOffTheRim(*rig);
  ClampRise(rig.get());
}

// A fight takes precedence over a building, and a building over idling. In a fight without a
// target he adopts FightScript's, but turns to it no sooner than the next step. If an enemy is
// near, no animation is started here and the current one goes on.
void PlayerMovement::ChooseAnimation() {
  auto* animations = stickmanAnimations.get();
  if (!animations) return;
  if (isInFight) {
    if (target) {
      animations->PlayFightAnim();
      Gameplay::LookAtYAxis(transform(), target->transform().position());
      return;
    }
    if (fightScript && fightScript->target) target = fightScript->target;
    if (!CheckTargetToMove()) animations->PlayIdleAnim();
  } else if (destroyableBuilding) {
    animations->PlayFightAnim();
    Gameplay::LookAtYAxis(transform(), destroyableBuilding->transform().position());
  } else {
    animations->PlayIdleAnim();
  }
}

bool PlayerMovement::PushesIntoBuilding(const Vec3& direction) const {
  if (!destroyableBuilding) return false;
  Vec3 toBuilding = destroyableBuilding->transform().position() - transform().position();
  // The dot product on the ground plane is positive when the push has a part toward the building.
  // With the building 5 units ahead in z, a stick of (0.5, 0.5) gives 2.5 and counts as pushing
  // in; a purely sideways stick gives 0 and he runs.
  return direction.x * toBuilding.x + direction.z * toBuilding.z > 0;
}

// Facing comes from the distance really covered, not from the stick, so a leader sliding along a
// wall looks along it. A move of 0.3 in x from the origin aims at (20, 0, 0). The zero check
// avoids normalizing a null vector.
void PlayerMovement::SetAngle() {
  Vec3 now = transform().position();
  Vec3 delta = now - oldPosition;
  Vec3 d = glm::dot(delta, delta) > 0 ? glm::normalize(delta) : Vec3(0);
  Gameplay::LookAtYAxis(transform(), oldPosition + d * 20.0f);
  oldPosition = now;
}

// More than a test: when no enemy collider lies within radiusToMove, target is replaced by
// savedTarget, even if it was set just before the call.
bool PlayerMovement::CheckTargetToMove() {
  for (engine::Collider* collider :
       engine::Physics::OverlapSphere(transform().position(), radiusToMove)) {
    if (collider->gameObject()->CompareTag(Tags::ENEMY)) return true;
  }
  target = savedTarget;
  return false;
}

void PlayerMovement::ActiveJoystick(const Vec3& position) {
  if (!variableJoystick) return;
  variableJoystick->transform().setPosition(position);
  variableJoystick->gameObject()->SetActive(true);
}

void PlayerMovement::InActiveJoystick() {
  if (variableJoystick) variableJoystick->gameObject()->SetActive(false);
}
