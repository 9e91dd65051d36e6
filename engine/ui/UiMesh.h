#pragma once
// What a graphic draws with: it adds vertices in its own units and they land in the frame's draw
// list in screen pixels (top-left origin, y down), tinted by the element's colour and opacity.
#include <glm/mat3x3.hpp>

#include "engine/core/Math.h"
#include "engine/platform/Screen.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class UiMesh {
 public:
  UiMesh(UiDrawList& list, const glm::mat3& toScreen, float screenHeight, Vec4 color)
      : list_(list), toScreen_(toScreen), screenHeight_(screenHeight), color_(color) {}

  // Returns the vertex's number for AddTriangle.
  std::uint32_t AddVertex(Vec2 local, Vec2 uv);
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  // An axis-aligned quad in local units; uv0 at the bottom-left corner, uv1 at the top-right.
  void AddQuad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1);
  // The colour of the vertices added from now on (the element's opacity already applied).
  const Vec4& color() const { return color_; }
  void SetColor(const Vec4& color) { color_ = color; }

 private:
  UiDrawList& list_;
  glm::mat3 toScreen_;
  float screenHeight_;
  Vec4 color_;  // already multiplied by the element's opacity
};

}  // namespace engine
