/*
 * Moves its object along a chain of cubic Bézier segments, each with its own speed profile and
 * share of the running time. Awake builds the segments from the flat point list, and Update
 * advances one value from 0 to 1 over the whole path. Locate turns that value into a segment and a
 * local share, from which position and rotation are worked out separately. Edits go through
 * index-checked setters, which also refresh the areas cached for each segment.
 */
#include "game/BezierPoints.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

ENGINE_REGISTER_COMPONENT(BezierPoints)

using engine::Quat;
using engine::Vec3;

namespace {
constexpr float kRunSpeed = 0.2f;  // of the whole path per second: a run takes 5 s
}

void BezierPoints::Reflect(engine::Fields<BezierPoints>& f) {
  f.Add("lineColor", &BezierPoints::lineColor)
      .Add("lerpValue", &BezierPoints::lerpValue)
      .Add("autoLerp", &BezierPoints::autoLerp)
      .Add("looping", &BezierPoints::looping)
      .Add("lerpBackwards", &BezierPoints::lerpBackwards)
      .Add("path", &BezierPoints::path);
}

void BezierPoints::Awake() {
  // Segments that are already there win over the point list.
  if (!curves.empty()) return;
  // Four points make a segment, in the order start, first control, second control, end, while the
  // call takes both ends first. Leftover points are ignored: nine points give two segments. Adding
  // 3 to i, not subtracting it from the size, avoids unsigned wrap-around on a short list.
  for (std::size_t i = 0; i + 3 < path.size(); i += 4) {
    addBeizeCurve(path[i], path[i + 3], path[i + 1], path[i + 2]);
  }
}

void BezierPoints::Update() {
  if (curves.empty() || !autoLerp) return;
  // A value set outside the range isn't advanced, only brought back to the nearest end by the
  // clamp below.
  if (lerpValue >= 0 && lerpValue <= 1) {
    lerpValue += (lerpBackwards ? -kRunSpeed : kRunSpeed) * engine::Time::deltaTime();
  }
  lerpValue = std::clamp(lerpValue, 0.0f, 1.0f);
  transform().SetPositionAndRotation(getPosition(lerpValue), getRotation(lerpValue));
  // Looping runs back and forth and doesn't jump to the start. The flip comes after the pose is
  // set, so the end itself is shown before the next frame turns back.
  if (looping && (lerpValue >= 1 || lerpValue <= 0)) lerpBackwards = !lerpBackwards;
}

// A segment's share of the time is the inverse of its average speed. With averages 1 and 2 the
// weights are 1 and 0.5, 1.5 in total; t = 0.8 gives a target of 1.2, which is past the first
// segment and 0.2 / 0.5 = 0.4 into the second.
bool BezierPoints::Locate(float t, int& segment, float& local) const {
  if (curves.empty()) return false;
  float total = 0;
  for (const CurvePoints& c : curves) total += 1 / c.speedCurveAverage;
  const float target = t * total;
  float accumulated = 0;
  for (std::size_t i = 0; i < curves.size(); ++i) {
    const float weight = 1 / curves[i].speedCurveAverage;
    accumulated += weight;
    // The last segment takes whatever is left, so rounding in the sum can't leave a target without
    // a segment. A target exactly on a joint belongs to the earlier segment, at its end.
    if (target <= accumulated || i + 1 == curves.size()) {
      segment = static_cast<int>(i);
      local = (target - (accumulated - weight)) / weight;
      return true;
    }
  }
  return false;
}

// The area under the speed profile up to u, over its whole area, becomes the Bézier parameter. A
// flat profile gives s = u; heights 0, 0, 1, 1 give 0.09375 / 0.5 = 0.1875 at u = 0.5, a slow
// start.
Vec3 BezierPoints::getPosition(float testLerpValue) const {
  int i = 0;
  float u = 0;
  if (!Locate(std::clamp(testLerpValue, 0.0f, 0.999f), i, u)) return {0, 0, 0};
  const CurvePoints& c = curves[static_cast<std::size_t>(i)];
  // A speed profile without area (all zero) cannot ease: the segment is walked evenly.
  const float s = c.totalCurveArea > 0
                      ? BezierCurveUtilities::calculateCubicBezierArea(0, u, c.speedCurvePoints) /
                            c.totalCurveArea
                      : u;
  const float r = 1 - s;
  return r * r * r * c.endPoints[0] + 3 * s * r * r * c.controlPoints[0] +
         3 * s * s * r * c.controlPoints[1] + s * s * s * c.endPoints[1];
}

Quat BezierPoints::getRotation(float testLerpValue) const {
  int i = 0;
  float u = 0;
  if (!Locate(std::clamp(testLerpValue, 0.0f, 1.0f), i, u)) return {1, 0, 0, 0};
  const CurvePoints& c = curves[static_cast<std::size_t>(i)];
  // Turns by the plain time share u, so the speed profile eases the position but not the rotation.
  return glm::mix(c.startRotation, c.endRotation, u);
}

void BezierPoints::addBeizeCurve() {
  // Copied, not referenced: the overload grows the vector, which may move its segments, and reads
  // its arguments afterwards.
  const Vec3 e = curves.empty() ? transform().position() : curves.back().endPoints[1];
  addBeizeCurve(e, e + Vec3(1, 0, 0), e + Vec3(0, 0, 1), e + Vec3(1, 0, 1));
}

void BezierPoints::addBeizeCurve(const Vec3& endPoint1, const Vec3& endPoint2,
                                 const Vec3& controlPoint1, const Vec3& controlPoint2) {
  CurvePoints& c = curves.emplace_back();
  c.endPoints = {endPoint1, endPoint2};
  c.controlPoints = {controlPoint1, controlPoint2};
  totalArea += 1;
  // A level curve of height 1 gives even movement until another profile is set.
  setAnimationCurve(CurvesCount() - 1, engine::AnimationCurve({{0, 1, 0, 0}, {1, 1, 0, 0}}));
}

void BezierPoints::clearAll() {
  curves.clear();
  totalArea = 0;
}

bool BezierPoints::isWithinArrayCheck(int ofCurve) const {
  return ofCurve >= 0 && ofCurve < CurvesCount();
}

BezierPoints::CurvePoints* BezierPoints::At(int index) {
  return isWithinArrayCheck(index) ? &curves[static_cast<std::size_t>(index)] : nullptr;
}
const BezierPoints::CurvePoints* BezierPoints::At(int index) const {
  return isWithinArrayCheck(index) ? &curves[static_cast<std::size_t>(index)] : nullptr;
}

// Later segments move down by one index, and the neighbours of the removed one aren't joined up.
bool BezierPoints::removeCurve(int atIndex) {
  if (!At(atIndex)) return false;
  totalArea -= curves[static_cast<std::size_t>(atIndex)].speedCurveAverage;
  curves.erase(curves.begin() + atIndex);
  return true;
}

// The Bézier form and its area are stored here because getPosition reads them instead of the
// curve. Fewer than two keys give zero area, which makes getPosition walk the segment evenly.
bool BezierPoints::setAnimationCurve(int ofCurve, const engine::AnimationCurve& curve) {
  CurvePoints* c = At(ofCurve);
  if (!c) return false;
  totalArea -= c->speedCurveAverage;
  c->speedCurve = curve;
  c->speedCurvePoints = BezierCurveUtilities::getAnimationCurvePositions(curve);
  c->totalCurveArea = BezierCurveUtilities::calculateCubicBezierArea(0, 1, c->speedCurvePoints);
  totalArea += c->totalCurveArea;
  return true;
}

const engine::AnimationCurve* BezierPoints::getAnimationCurve(int ofCurve) const {
  const CurvePoints* c = At(ofCurve);
  return c ? &c->speedCurve : nullptr;
}

bool BezierPoints::setCurveMultiplier(int ofCurve, float multiplier) {
  CurvePoints* c = At(ofCurve);
  // A multiplier of 0 or less would give the segment no time or negative time on the path.
  if (!c || !(multiplier > 0) || !std::isfinite(multiplier)) return false;
  totalArea -= c->speedCurveAverage;
  // The old multiplier is divided out first, so calls don't compound: 2 and then 3 leaves three
  // times the base speed, not six.
  c->speedCurveAverage = c->speedCurveAverage / c->speedMultiplier * multiplier;
  c->speedMultiplier = multiplier;
  totalArea += c->speedCurveAverage;
  return true;
}

// -1 can't be mistaken for a real multiplier, since the setter takes only positive ones.
float BezierPoints::getCurveMultiplier(int ofCurve) const {
  const CurvePoints* c = At(ofCurve);
  return c ? c->speedMultiplier : -1;
}

// For a bad index the setter changes nothing and returns false, and the getter returns the neutral
// value, which a real segment may also hold; isWithinArrayCheck tells them apart.
#define BEZIER_ACCESSORS(Setter, Getter, Member, Type, Zero)  \
  bool BezierPoints::Setter(int ofCurve, const Type& value) { \
    CurvePoints* c = At(ofCurve);                             \
    if (!c) return false;                                     \
    c->Member = value;                                        \
    return true;                                              \
  }                                                           \
  Type BezierPoints::Getter(int ofCurve) const {              \
    const CurvePoints* c = At(ofCurve);                       \
    return c ? c->Member : Zero;                              \
  }

// The quaternion default has w first, so it means no rotation. Moving an end point leaves the
// adjoining segment's point where it was, so a joint has to be set on both sides.
BEZIER_ACCESSORS(setStartRotation, getStartRotation, startRotation, Quat, Quat(1, 0, 0, 0))
BEZIER_ACCESSORS(setEndRotation, getEndRotation, endRotation, Quat, Quat(1, 0, 0, 0))
BEZIER_ACCESSORS(setEndPoint1, getEndpoint1, endPoints[0], Vec3, Vec3(0, 0, 0))
BEZIER_ACCESSORS(setEndPoint2, getEndpoint2, endPoints[1], Vec3, Vec3(0, 0, 0))
BEZIER_ACCESSORS(setControlPoint1, getControlPoint1, controlPoints[0], Vec3, Vec3(0, 0, 0))
BEZIER_ACCESSORS(setControlPoint2, getControlPoint2, controlPoints[1], Vec3, Vec3(0, 0, 0))
#undef BEZIER_ACCESSORS
