#pragma once
// Resets the main camera at every level, frames the world for the screen's shape and stops drawing
// the world behind full-screen menus.
#include "game/GameplayTypes.h"

class CameraController : public engine::Component {
  ENGINE_COMPONENT(CameraController)
 public:
  engine::Vec3 initialPosition{0, 0, 0};
  engine::Vec3 initialAngles{0, 0, 0};
  float initialFarClipPlane = 1000;
  float initialFieldOfView = 60;
  // Width over height of the screen the scene's view was chosen for (a 9:16 phone).
  float referenceAspect = 9.0f / 16.0f;

  static void Reflect(engine::Fields<CameraController>& f);
  void Start() override;
  void LateUpdate() override;

 private:
  void OnInit();
  void FrameForScreen();
  void SetFarClipPlane(float distance);
  float framedAspect_ = 0;  // the aspect the view was last framed for
};
