#pragma once
// Grey rendering for recordings: C switches every camera of the scene to grey and back. A camera
// made while grey is on stays in colour until the switch is toggled twice.
#include "engine/core/Component.h"

class GrayscaleEffectManager : public engine::Component {
  ENGINE_COMPONENT(GrayscaleEffectManager)
 public:
  void Start() override;
  void Toggle();
  bool grayscale = false;
};
