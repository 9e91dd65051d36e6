#pragma once
// A polyline drawn as a flat band turned towards the camera, unlit, its width and colour
// blending from start to end.
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
  ENGINE_COMPONENT(LineRenderer)
 public:
  std::vector<Vec3> positions;
  bool useWorldSpace = true;  // false: positions are in the object's space
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();

  static void Reflect(Fields<LineRenderer>& f);
  void Collect(FrameBuilder& frame) override;
};

}  // namespace engine
