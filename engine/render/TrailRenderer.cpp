/*
 * Records the object's path in LateUpdate and draws it in Collect as segments from the newest
 * point back to the oldest. Points are stored in time order, so expiry only has to look at the
 * front of the deque.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/assets/FieldCodec.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/FrameBuilder.h"

namespace engine {

void TrailRenderer::Reflect(Fields<TrailRenderer>& f) {
  f.Add("time", &TrailRenderer::time)
      .Add("startWidth", &TrailRenderer::startWidth)
      .Add("endWidth", &TrailRenderer::endWidth)
      .Add("startColor", &TrailRenderer::startColor)
      .Add("endColor", &TrailRenderer::endColor)
      .Add("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Add("emitting", &TrailRenderer::emitting);
}
ENGINE_REGISTER_COMPONENT(TrailRenderer)

void TrailRenderer::LateUpdate() {
  double now = Time::time();
  while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
  // Expiry has already run, so a trail that stops emitting still fades out.
  if (!emitting) return;
  Vec3 p = transform().position();
  // Skipping small moves limits the point count; a resting object adds none until its last point
  // expires.
  if (points_.empty() || glm::distance(points_.back().position, p) >= minVertexDistance) {
    points_.push_back({p, now});
  }
}

void TrailRenderer::Collect(FrameBuilder& frame) {
  if (points_.empty() || time <= 0) return;
  double now = Time::time();
  auto age = [&](const Point& pt) {
    return std::clamp(static_cast<float>((now - pt.born) / time), 0.0f, 1.0f);
  };
  // The newest end follows the object even between recorded points.
  Vec3 head = emitting ? transform().position() : points_.back().position;
  // While emitting, the head is the object itself, with age 0 and so full start width and colour.
  float headAge = emitting ? 0 : age(points_.back());
  for (std::size_t i = points_.size(); i-- > 0;) {
    // Width and colour follow age: from 0.2 to 0, a point halfway through its life is 0.1 wide.
    // Each segment's end becomes the next one's head, leaving no gaps.
    const Point& pt = points_[i];
    float a = age(pt);
    frame.AddSegment(head, pt.position, startWidth + (endWidth - startWidth) * headAge,
                     startWidth + (endWidth - startWidth) * a,
                     Color::Lerp(startColor, endColor, headAge).ToVec4(),
                     Color::Lerp(startColor, endColor, a).ToVec4());
    head = pt.position;
    headAge = a;
  }
}

}  // namespace engine
