#pragma once
// Keeps the main camera at its level-start offset from the leader, smoothed, and never lower than
// that offset above the ground he started on.
#include "game/GameplayTypes.h"

class CameraMovement : public engine::Component {
  ENGINE_COMPONENT(CameraMovement)
 public:
  ObjectRef target;
  engine::Vec3 firstCameraPos{0, 0, 0};
  engine::Vec3 unitVector{0, 0, 0};
  float cameraDistance = 0;
  engine::Vec3 velocity{0, 0, 0};
  float groundHeight = 0;  // the leader's height at level start

  static void Reflect(engine::Fields<CameraMovement>& f);
  void Start() override;
  void AtStart();
  void NewCameraPos();
  // Jumps to its place behind the target at once, without the smoothing's sweep.
  void SnapToTarget();

 private:
  void RecordFirstPosition();
  engine::Vec3 Goal() const;
  bool firstPosRecorded_ = false;
};
