#pragma once
// Keeps a world-space widget (a health bar) square to the main camera whichever way the
// fighter carrying it turns.
#include "game/GameplayTypes.h"

class FaceCamera : public engine::Component {
  ENGINE_COMPONENT(FaceCamera)
 public:
  void LateUpdate() override;
};
