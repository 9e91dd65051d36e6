#pragma once
// Marks its scene object to survive changes of scene (the start-up scene's managers).
#include "engine/core/Component.h"

class DoNotDestroyOnLoad : public engine::Component {
  ENGINE_COMPONENT(DoNotDestroyOnLoad)
 public:
  void Start() override;
};
