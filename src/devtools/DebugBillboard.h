#pragma once
// Turns a debug text to the main camera every frame so it reads the right way round.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class DebugBillboard : public engine::Component {
  ENGINE_COMPONENT(DebugBillboard)
 public:
  engine::Vec3 up{0, 1, 0};
  void LateUpdate() override;
};
