/*
 * Holds the leader's steering state beside its tuning values. The press flag is written per frame
 * and read per physics step, and the target and building references decide which animation he
 * shows when he is not running.
 */
#pragma once
// The leader's steering under the on-screen joystick: the push, the facing, the choice of run,
// fight and idle, and the army's rejoining after a fight.
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/VariableJoystick.h"
#include "game/GameplayTypes.h"

class CameraMovement;
class FightScript;
class FollowedMatrix;
class StickmanAnimations;

class PlayerMovement : public engine::Component {
  ENGINE_COMPONENT(PlayerMovement)
 public:
  ObjectList enemyhouses;
  ObjectRef target;
  ObjectRef savedTarget;
  engine::Ref<CameraMovement> cameraMovement;
  ObjectRef destroyableBuilding;
  engine::Ref<FightScript> fightScript;
  float runSpeed = 17;
  // The value the push uses. Start copies runSpeed into it, so changing runSpeed later has no
  // effect on the push by itself.
  float speed = 17;
  engine::Ref<engine::VariableJoystick> variableJoystick;
  ObjectRef joystickBackground;
  engine::Ref<engine::UiRect> joystickHandle;
  engine::Ref<engine::Rigidbody> rig;
  engine::Ref<StickmanAnimations> stickmanAnimations;
  engine::Ref<FollowedMatrix> followedMatrix;
  engine::Vec3 oldPosition{0, 0, 0};
  engine::Vec3 newPosition{0, 0, 0};
  bool isInFight = false;
  bool mouseIsDown = false;
  bool followAfterFight = false;
  float joystickSensitivity = 0.1f;
  float fightDistance = 0;
  float distanceToLookAtPlayer = 0.45f;
  float radiusToMove = 3;

  static void Reflect(engine::Fields<PlayerMovement>& f);
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  // Just raises a request: the army rejoins in a later Update, once the press is down and
  // enemyhouses is empty.
  void EndFight() { followAfterFight = true; }
  void ActiveJoystick(const engine::Vec3& position);
  void InActiveJoystick();

 private:
  void SetAngle();
  bool PushesIntoBuilding(const engine::Vec3& direction) const;
  bool CheckTargetToMove();
  void ChooseAnimation();
  void SetAnimatorSpeed(float value);
};
