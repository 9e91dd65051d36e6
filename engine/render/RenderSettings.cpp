/*
 * Keeps the ambient colour in one function-local static, which the getter copies out and the
 * setter overwrites.
 */
#include "engine/render/RenderSettings.h"

namespace engine {
namespace {
Color& Ambient() {
  static Color ambient{0.45f, 0.45f, 0.5f, 1};
  return ambient;
}
}  // namespace

Color RenderSettings::ambientLight() {
  return Ambient();
}
void RenderSettings::setAmbientLight(const Color& color) {
  Ambient() = color;
}

}  // namespace engine
