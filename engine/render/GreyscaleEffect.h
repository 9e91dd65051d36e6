#pragma once
// An image effect on a camera: what the camera draws is blended towards its grey by factor.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"

namespace engine {

class GreyscaleEffect : public Component {
  ENGINE_COMPONENT(GreyscaleEffect)
 public:
  float factor = 0;  // 0: as drawn, 1: fully grey

  static void Reflect(Fields<GreyscaleEffect>& f);
};

}  // namespace engine
