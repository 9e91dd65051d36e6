#pragma once
// Triangle meshes: positions, normals, texture coordinates and indices on the CPU side, uploaded
// by the renderer after a change. The procedural shapes (box, sphere, capsule, cylinder, plane
// grid) are built here; a plane grid's vertices can be edited and its normals recalculated.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class PrimitiveMesh { None, Box, Sphere, Capsule, Cylinder, Plane };

class Mesh;
using MeshPtr = std::shared_ptr<Mesh>;

class Mesh {
 public:
  Mesh() = default;
  // A copy has the shape only: it is uploaded on its own.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh&) = delete;
  ~Mesh();

  // Unit shapes centred on the origin: a 1 m box, a sphere of diameter 1, a capsule and a
  // cylinder of diameter 1 and height 2 along Y, and a 10 m plane grid facing +Y.
  static MeshPtr Box();
  static MeshPtr Sphere(int segments = 16, int rings = 12);
  static MeshPtr Capsule(int segments = 16, int ringsPerCap = 6);
  static MeshPtr Cylinder(int segments = 16);
  static MeshPtr PlaneGrid(int cellsX = 10, int cellsZ = 10, float size = 10);
  // One shared instance per primitive (null for None), so renderers batch by mesh.
  static const MeshPtr& Shared(PrimitiveMesh primitive);

  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<Vec2>& uv() const { return uv_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }

  // Replaces the positions (same count as before); call RecalculateNormals after a deformation.
  void SetVertices(const std::vector<Vec3>& vertices);
  // Smooth normals: the area-weighted average of the faces around each vertex.
  void RecalculateNormals();
  std::uint64_t version() const { return version_; }

  // Renderer-side state; opaque to everyone else.
  unsigned gpuVao = 0, gpuVertexBuffer = 0, gpuIndexBuffer = 0;
  unsigned gpuContext = 0;  // which renderer made the names; 0: none
  std::uint64_t gpuVersion = 0;
  float gpuRadius = 0;  // of the vertices around the origin, as last uploaded

 private:
  void AddVertex(Vec3 position, Vec3 normal, Vec2 uv);
  void AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
  void AddLatheRings(const std::vector<Vec2>& profile, int segments);

  std::vector<Vec3> vertices_;
  std::vector<Vec3> normals_;
  std::vector<Vec2> uv_;
  std::vector<std::uint32_t> indices_;
  std::uint64_t version_ = 1;
};

}  // namespace engine
