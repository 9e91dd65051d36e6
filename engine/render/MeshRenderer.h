#pragma once
// Draws a mesh with a material at its object's transform. The mesh is one of the shared
// procedural shapes chosen in assets, or a mesh of its own set in code (a deformable grid).
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  ENGINE_COMPONENT(MeshRenderer)
 public:
  PrimitiveMesh primitive = PrimitiveMesh::Box;
  MeshPtr mesh;  // when set, drawn instead of the primitive
  Material material;

  static void Reflect(Fields<MeshRenderer>& f);
  // The mesh drawn: the own one or the shared primitive (null for None).
  const MeshPtr& drawnMesh() const { return mesh ? mesh : Mesh::Shared(primitive); }
  void Collect(FrameBuilder& frame) override;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::PrimitiveMesh, {"None", engine::PrimitiveMesh::None},
                  {"Box", engine::PrimitiveMesh::Box}, {"Sphere", engine::PrimitiveMesh::Sphere},
                  {"Capsule", engine::PrimitiveMesh::Capsule},
                  {"Cylinder", engine::PrimitiveMesh::Cylinder},
                  {"Plane", engine::PrimitiveMesh::Plane})
