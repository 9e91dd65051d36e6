#pragma once
// Turns its object to look at the main camera's position every frame.
#include "game/GameplayTypes.h"

class LookAtCamera1 : public engine::Component {
  ENGINE_COMPONENT(LookAtCamera1)
 public:
  ObjectRef camera;  // empty: the main camera, found on the first frame

  static void Reflect(engine::Fields<LookAtCamera1>& f);
  void Update() override;
};
