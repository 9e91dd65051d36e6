/*
 * Transforms a graphic's vertices to screen pixels, flips y and appends them to the draw list.
 */
#include "engine/ui/UiMesh.h"

namespace engine {

std::uint32_t UiMesh::AddVertex(Vec2 local, Vec2 uv) {
  Vec3 p = toScreen_ * Vec3(local, 1);
  list_.vertices.push_back({{p.x, screenHeight_ - p.y}, uv, color_});
  // The number counts from the start of the whole list, not from this mesh's first vertex.
  return static_cast<std::uint32_t>(list_.vertices.size() - 1);
}

void UiMesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  list_.indices.insert(list_.indices.end(), {a, b, c});
}

void UiMesh::AddQuad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1) {
  std::uint32_t a = AddVertex(p0, uv0);
  std::uint32_t b = AddVertex({p1.x, p0.y}, {uv1.x, uv0.y});
  std::uint32_t c = AddVertex(p1, uv1);
  std::uint32_t d = AddVertex({p0.x, p1.y}, {uv0.x, uv1.y});
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
}

}  // namespace engine
