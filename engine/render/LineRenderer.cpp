/*
 * Turns a list of points into camera-facing segments, one per neighbouring pair, handed to the
 * FrameBuilder during Collect.
 */
#include "engine/render/LineRenderer.h"

#include "engine/assets/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/render/FrameBuilder.h"

namespace engine {

void LineRenderer::Reflect(Fields<LineRenderer>& f) {
  f.Add("positions", &LineRenderer::positions)
      .Add("useWorldSpace", &LineRenderer::useWorldSpace)
      .Add("startWidth", &LineRenderer::startWidth)
      .Add("endWidth", &LineRenderer::endWidth)
      .Add("startColor", &LineRenderer::startColor)
      .Add("endColor", &LineRenderer::endColor);
}
ENGINE_REGISTER_COMPONENT(LineRenderer)

void LineRenderer::Collect(FrameBuilder& frame) {
  // A single point has no direction to draw along, and returning here also keeps last above zero.
  if (positions.size() < 2) return;
  const float last = static_cast<float>(positions.size() - 1);
  auto at = [&](std::size_t i) {
    return useWorldSpace ? positions[i] : transform().TransformPoint(positions[i]);
  };
  for (std::size_t i = 0; i + 1 < positions.size(); ++i) {
    // Blends by point index, not by distance: three points get 0, 0.5 and 1, so widths from 0.1 to
    // 0.3 give 0.2 at the middle point.
    float t0 = static_cast<float>(i) / last, t1 = static_cast<float>(i + 1) / last;
    frame.AddSegment(at(i), at(i + 1), startWidth + (endWidth - startWidth) * t0,
                     startWidth + (endWidth - startWidth) * t1,
                     Color::Lerp(startColor, endColor, t0).ToVec4(),
                     Color::Lerp(startColor, endColor, t1).ToVec4());
  }
}

}  // namespace engine
