#pragma once
// A trail behind a moving object: the positions of the last `time` seconds, drawn as a band
// that narrows and fades with age.
#include <deque>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
  ENGINE_COMPONENT(TrailRenderer)
 public:
  float time = 0.5f;  // seconds a point lives
  float startWidth = 0.2f;
  float endWidth = 0;
  Color startColor = Color::White();
  Color endColor{1, 1, 1, 0};
  float minVertexDistance = 0.05f;
  bool emitting = true;

  static void Reflect(Fields<TrailRenderer>& f);
  void LateUpdate() override;
  void Collect(FrameBuilder& frame) override;
  void Clear() { points_.clear(); }
  int positionCount() const { return static_cast<int>(points_.size()); }

 private:
  struct Point {
    Vec3 position;
    double born;
  };
  std::deque<Point> points_;  // oldest first
};

}  // namespace engine
