#pragma once
// A friendly house: makes up to five waiting soldiers, hands them to the army while the leader
// stands in it, and shakes or plays its appear and disappear animations.
#include "engine/anim/Animator.h"
#include "game/GameplayTypes.h"

class FollowedMatrix;

class HouseScript : public engine::Component {
  ENGINE_COMPONENT(HouseScript)
 public:
  SoldierExitPos soldierExitPos = SoldierExitPos::Up;
  ObjectList exitSoldierPoses;
  ObjectRef firstExitPos;
  engine::Template soldierTemplate;
  engine::Ref<engine::Animator> appearAnim;
  engine::Ref<engine::Animator> disdppearAnim;
  ObjectRef soldier;
  ObjectList soldiers;
  engine::Vec3 firstAngle{0, 0, 0};
  engine::Ref<FollowedMatrix> followedMatrix;
  ObjectRef soldierNumText;
  bool exitSoldier = false;
  int maxSoldierNum = 5;
  int currentSoldierNum = 0;
  float generateSoldierTime = 2;
  float exitSoldierInterval = 1.8f;
  bool isShaking = false;
  float shakeTime = 2;
  float firstTimeOffset = 0;
  ObjectRef flag;
  engine::Vec3 firstPos{0, 0, 0};
  ObjectRef parent;
  ObjectRef soldierPlaceBorder;
  ObjectRef middlePoint;
  ObjectRef exitSoldierPosGp;

  static void Reflect(engine::Fields<HouseScript>& f);
  void Start() override;
  void Update() override;

  void PlayAppearAnim();
  void PlayFastAppearAnim();
  void PlayDisappearAnim();
  void Shake();
  void GenerateSoldier();

 private:
  void SetExitPos();
  void SetSoldierNumText();
  void ExitSoldier();
  void HandOver();
  engine::Routine Generation();
  engine::Routine ShakeRoutine();
};
