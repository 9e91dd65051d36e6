/*
 * Lists enabled lights in the shared registry and takes the first one listed as the scene's light.
 */
#include "engine/render/Light.h"

#include "engine/assets/FieldCodec.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

void Light::Reflect(Fields<Light>& f) {
  f.Add("color", &Light::color).Add("intensity", &Light::intensity);
}
ENGINE_REGISTER_COMPONENT(Light)

Light::~Light() {
  // Done here too, so that the registry keeps no pointer to a destroyed light.
  RenderRegistry::lights().Remove(registryIndex_);
}
void Light::OnEnable() {
  RenderRegistry::lights().Add(this, registryIndex_);
}
void Light::OnDisable() {
  RenderRegistry::lights().Remove(registryIndex_);
}

Light* Light::main() {
  const auto& lights = RenderRegistry::lights().items();
  return lights.empty() ? nullptr : lights.front();
}

}  // namespace engine
