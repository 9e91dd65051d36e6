#pragma once
// Scene-wide lighting: the flat ambient colour added to every lit surface.
#include "engine/core/Math.h"

namespace engine {

class RenderSettings {
 public:
  static Color ambientLight();
  static void setAmbientLight(const Color& color);
};

}  // namespace engine
