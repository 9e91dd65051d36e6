#pragma once
// A curve of keys with in and out tangents, evaluated as cubic Hermite segments; before the first
// and after the last key it holds the end values.
#include <vector>

namespace engine {

struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  bool operator==(const CurveKey&) const = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<CurveKey> keys);
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);

  float Evaluate(float time) const;
  const std::vector<CurveKey>& keys() const { return keys_; }
  void AddKey(CurveKey key);
  bool empty() const { return keys_.empty(); }
  bool operator==(const AnimationCurve&) const = default;

 private:
  std::vector<CurveKey> keys_;  // sorted by time
};

}  // namespace engine
