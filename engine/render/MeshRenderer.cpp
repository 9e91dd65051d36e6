/*
 * Exposes the primitive and material as asset fields, and queues the chosen mesh with the object's
 * world matrix, or nothing when there is no mesh.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/render/FrameBuilder.h"

namespace engine {

void MeshRenderer::Reflect(Fields<MeshRenderer>& f) {
  f.Add("primitive", &MeshRenderer::primitive).Add("material", &MeshRenderer::material);
}
ENGINE_REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::Collect(FrameBuilder& frame) {
  if (const MeshPtr& m = drawnMesh()) frame.AddMesh(*m, material, transform().localToWorldMatrix());
}

}  // namespace engine
