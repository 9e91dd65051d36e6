/*
 * Builds procedural triangle shapes in CPU arrays and lets their positions and normals be changed
 * afterwards. The round shapes describe a profile, have AddLatheRings turn it into rings of quads
 * with blank normals, then fill those normals from the shape's own geometry. Positions, normals
 * and texture coordinates run in parallel, so one index addresses the same vertex in the three
 * arrays. Edits raise version_, and destruction queues the GPU names under the context that made
 * them.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <cassert>
#include <cmath>
#include <numbers>

#include "engine/render/Texture.h"

namespace engine {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

// The GPU fields keep their zero defaults; if the names were copied too, both destructors would
// queue the same buffers for release.
Mesh::Mesh(const Mesh& other)
    : vertices_(other.vertices_),
      normals_(other.normals_),
      uv_(other.uv_),
      indices_(other.indices_),
      version_(other.version_) {}

// A level's own meshes (a sea's deformed copy) die with it; their GPU buffers go with them.
Mesh::~Mesh() {
  // A zero gpuVao means there is nothing to hand over. The context id travels with each name
  // because the same number can name another object in a different context.
  if (!gpuVao) return;
  std::vector<ReleasedGpuName>& names = ReleasedGpuNames();
  names.push_back({gpuContext, gpuVao, ReleasedGpuName::kVertexArray});
  names.push_back({gpuContext, gpuVertexBuffer, ReleasedGpuName::kBuffer});
  names.push_back({gpuContext, gpuIndexBuffer, ReleasedGpuName::kBuffer});
}

// Front faces wind clockwise seen from outside in the left-handed world: for a triangle a, b, c,
// (b - a) x (c - a) points out of the face.
void Mesh::AddVertex(Vec3 position, Vec3 normal, Vec2 uv) {
  vertices_.push_back(position);
  normals_.push_back(normal);
  uv_.push_back(uv);
}

// The corners go round the face in order; both triangles share the diagonal a-c and keep the same
// winding.
void Mesh::AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  indices_.insert(indices_.end(), {a, b, c, a, c, d});
}

MeshPtr Mesh::Box() {
  auto mesh = std::make_shared<Mesh>();
  // Each face: its normal n and two in-plane axes u, v with v x u = n.
  const std::array<std::array<Vec3, 3>, 6> faces = {{
      {Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)},
      {Vec3(-1, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0)},
      {Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
      {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, -1)},
      {Vec3(0, 0, 1), Vec3(-1, 0, 0), Vec3(0, 1, 0)},
      {Vec3(0, 0, -1), Vec3(1, 0, 0), Vec3(0, 1, 0)},
  }};
  // Corners are not shared between faces, since each face needs its own normal: 24 vertices in
  // total. With these corners b - a = v and c - a = u + v, so the cross product is v x u = n,
  // which points outwards.
  for (const auto& [n, u, v] : faces) {
    auto base = static_cast<std::uint32_t>(mesh->vertices_.size());
    mesh->AddVertex((n - u - v) * 0.5f, n, {0, 0});
    mesh->AddVertex((n - u + v) * 0.5f, n, {0, 1});
    mesh->AddVertex((n + u + v) * 0.5f, n, {1, 1});
    mesh->AddVertex((n + u - v) * 0.5f, n, {1, 0});
    mesh->AddQuad(base, base + 1, base + 2, base + 3);
  }
  return mesh;
}

// Revolves a profile of (radius, height) points, top to bottom, around the Y axis.
void Mesh::AddLatheRings(const std::vector<Vec2>& profile, int segments) {
  auto base = static_cast<std::uint32_t>(vertices_.size());
  // The first column is repeated at the full turn so that u can reach 1 there instead of wrapping
  // back to 0. 16 segments give 17 columns.
  auto cols = static_cast<std::uint32_t>(segments + 1);
  for (std::size_t r = 0; r < profile.size(); ++r) {
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      Vec3 p(profile[r].x * std::cos(a), profile[r].y, profile[r].x * std::sin(a));
      // The normal is a placeholder that the caller must replace. The texture v follows the ring
      // number, not the height, and divides by the ring count less one, so a profile needs at
      // least two points.
      AddVertex(p, Vec3(0),
                {static_cast<float>(s) / static_cast<float>(segments),
                 1 - static_cast<float>(r) / static_cast<float>(profile.size() - 1)});
    }
  }
  for (std::uint32_t r = 0; r + 1 < profile.size(); ++r) {
    for (std::uint32_t s = 0; s < cols - 1; ++s) {
      // a + 1 is the next column and a + cols the ring below. The outward winding relies on the
      // profile running from top to bottom; reversed, the faces would point inwards.
      std::uint32_t a = base + r * cols + s;
      AddQuad(a, a + 1, a + cols + 1, a + cols);
    }
  }
}

MeshPtr Mesh::Sphere(int segments, int rings) {
  auto mesh = std::make_shared<Mesh>();
  std::vector<Vec2> profile;
  for (int r = 0; r <= rings; ++r) {
    float a = kPi * static_cast<float>(r) / static_cast<float>(rings);
    profile.emplace_back(0.5f * std::sin(a), 0.5f * std::cos(a));
  }
  mesh->AddLatheRings(profile, segments);
  // The sphere is centred on the origin, so the direction to a vertex is also its normal.
  for (std::size_t i = 0; i < mesh->vertices_.size(); ++i) {
    mesh->normals_[i] = glm::normalize(mesh->vertices_[i] + Vec3(0, 1e-6f, 0));
  }
  return mesh;
}

MeshPtr Mesh::Capsule(int segments, int ringsPerCap) {
  auto mesh = std::make_shared<Mesh>();
  std::vector<Vec2> profile;
  for (int cap = 0; cap < 2; ++cap) {
    float centre = cap == 0 ? 0.5f : -0.5f;
    // Both caps include their equator, at heights 0.5 and -0.5, and the quads joining those two
    // rings form the straight side. With 6 rings per cap the profile has 14 points.
    for (int r = 0; r <= ringsPerCap; ++r) {
      float a =
          0.5f * kPi * static_cast<float>(r + cap * ringsPerCap) / static_cast<float>(ringsPerCap);
      profile.emplace_back(0.5f * std::sin(a), centre + 0.5f * std::cos(a));
    }
  }
  mesh->AddLatheRings(profile, segments);
  for (std::size_t i = 0; i < mesh->vertices_.size(); ++i) {
    Vec3 p = mesh->vertices_[i];
    // The nearest point on the axis between the two cap centres. A vertex at height 0.8 is
    // measured from 0.5, one on the upper equator from its own height, which gives a horizontal
    // normal.
    Vec3 centre(0, p.y > 0 ? std::min(p.y, 0.5f) : std::max(p.y, -0.5f), 0);
    mesh->normals_[i] = glm::normalize(p - centre + Vec3(0, p.y >= 0 ? 1e-6f : -1e-6f, 0));
  }
  return mesh;
}

MeshPtr Mesh::Cylinder(int segments) {
  auto mesh = std::make_shared<Mesh>();
  mesh->AddLatheRings({{0.5f, 1}, {0.5f, -1}}, segments);
  // Must run before the caps are added, or it would flatten their vertical normals too.
  for (std::size_t i = 0; i < mesh->vertices_.size(); ++i) {
    mesh->normals_[i] = glm::normalize(Vec3(mesh->vertices_[i].x, 0, mesh->vertices_[i].z));
  }
  for (float y : {1.0f, -1.0f}) {
    // Each cap has its own centre and rim vertices, because the side's rim vertices already carry
    // horizontal normals.
    auto centre = static_cast<std::uint32_t>(mesh->vertices_.size());
    Vec3 n(0, y, 0);
    mesh->AddVertex({0, y, 0}, n, {0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      mesh->AddVertex({0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n,
                      {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (auto s = 0u; s < static_cast<unsigned>(segments); ++s) {
      std::uint32_t a = centre + 1 + s;
      // Seen from outside, the angle runs the opposite way on the two caps, so the order is
      // swapped to keep both facing out.
      if (y > 0) {
        mesh->indices_.insert(mesh->indices_.end(), {centre, a + 1, a});
      } else {
        mesh->indices_.insert(mesh->indices_.end(), {centre, a, a + 1});
      }
    }
  }
  return mesh;
}

MeshPtr Mesh::PlaneGrid(int cellsX, int cellsZ, float size) {
  auto mesh = std::make_shared<Mesh>();
  for (int z = 0; z <= cellsZ; ++z) {
    for (int x = 0; x <= cellsX; ++x) {
      float u = static_cast<float>(x) / static_cast<float>(cellsX);
      float v = static_cast<float>(z) / static_cast<float>(cellsZ);
      mesh->AddVertex({(u - 0.5f) * size, 0, (v - 0.5f) * size}, {0, 1, 0}, {u, v});
    }
  }
  auto cols = static_cast<std::uint32_t>(cellsX + 1);
  for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(cellsZ); ++z) {
    for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(cellsX); ++x) {
      // Vertices are stored row by row along X. In the default grid, cell x = 2, z = 3 has a = 3 *
      // 11 + 2 = 35 and the corners 35, 46, 47, 36.
      std::uint32_t a = z * cols + x;
      mesh->AddQuad(a, a + cols, a + cols + 1, a + 1);
    }
  }
  return mesh;
}

const MeshPtr& Mesh::Shared(PrimitiveMesh primitive) {
  // Built on the first call, in the order of the PrimitiveMesh values, which serve as the index.
  // Deforming one of these changes it for everyone who draws it.
  static const std::array<MeshPtr, 6> shared = {nullptr,   Box(),      Sphere(),
                                                Capsule(), Cylinder(), PlaneGrid()};
  return shared[static_cast<std::size_t>(primitive)];
}

void Mesh::SetVertices(const std::vector<Vec3>& vertices) {
  // The indices and the other arrays are not resized, so a different count would leave them out of
  // step.
  assert(vertices.size() == vertices_.size() && "SetVertices must keep the vertex count");
  vertices_ = vertices;
  ++version_;
}

void Mesh::RecalculateNormals() {
  std::vector<Vec3> sum(vertices_.size(), Vec3(0));
  for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
    std::uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
    // Left unnormalised on purpose: its length is twice the triangle's area, which does the
    // weighting. Legs of 2 and 2 count four times as much as legs of 1 and 1.
    Vec3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    sum[a] += n;
    sum[b] += n;
    sum[c] += n;
  }
  for (std::size_t i = 0; i < sum.size(); ++i) {
    float len = glm::length(sum[i]);
    // A vertex without any face, or whose faces cancel out, gets an upward normal instead of a
    // division by zero.
    normals_[i] = len > 0 ? sum[i] / len : Vec3(0, 1, 0);
  }
  ++version_;
}

}  // namespace engine
