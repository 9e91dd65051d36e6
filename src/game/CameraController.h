#pragma once
// Resets the main camera at every level and stops drawing the world behind full-screen menus.
#include "game/GameplayTypes.h"

class CameraController : public engine::Component {
  ENGINE_COMPONENT(CameraController)
 public:
  engine::Vec3 initialPosition{0, 0, 0};
  engine::Vec3 initialAngles{0, 0, 0};
  float initialFarClipPlane = 1000;

  void Start() override;

 private:
  void OnInit();
  void SetFarClipPlane(float distance);
};
