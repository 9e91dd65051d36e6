#pragma once
// Tilts its object to the main camera's pitch every frame; the object's own heading and roll
// stay (a flat label standing on the ground leans back towards a camera that looks down).
#include "game/GameplayTypes.h"

class LookAtCamera : public engine::Component {
  ENGINE_COMPONENT(LookAtCamera)
 public:
  ObjectRef camera;  // empty: the main camera, found on the first frame

  static void Reflect(engine::Fields<LookAtCamera>& f);
  void Update() override;
};
