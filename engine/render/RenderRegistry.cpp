/*
 * Each list is a function-local static built on first use, so registering does not depend on the
 * initialisation order of source files.
 */
#include "engine/render/RenderRegistry.h"

#include "engine/render/Renderer.h"

namespace engine {

LiveList<Camera>& RenderRegistry::cameras() {
  static LiveList<Camera> list;
  return list;
}
LiveList<Light>& RenderRegistry::lights() {
  static LiveList<Light> list;
  return list;
}
LiveList<Renderer>& RenderRegistry::renderers() {
  static LiveList<Renderer> list;
  return list;
}
LiveList<ParticleForceField>& RenderRegistry::forceFields() {
  static LiveList<ParticleForceField> list;
  return list;
}

// After OnDisable the index is already -1 and this does nothing; otherwise it keeps a dangling
// pointer off the list.
Renderer::~Renderer() {
  RenderRegistry::renderers().Remove(registryIndex_);
}
void Renderer::OnEnable() {
  RenderRegistry::renderers().Add(this, registryIndex_);
}
void Renderer::OnDisable() {
  RenderRegistry::renderers().Remove(registryIndex_);
}

}  // namespace engine
