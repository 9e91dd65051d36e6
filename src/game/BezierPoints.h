#pragma once
// A path follower: moves its object along a chain of cubic Bézier segments, each with its own
// speed profile and share of the run (a full run takes 5 s), back and forth when looping.
// A scene gives the path as `path`: four points per segment (start, control near the start,
// control near the end, end).
#include <array>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "game/BezierCurveUtilities.h"
#include "game/GameplayTypes.h"

class BezierPoints : public engine::Component {
  ENGINE_COMPONENT(BezierPoints)
 public:
  struct CurvePoints {
    std::array<engine::Vec3, 2> endPoints{};
    std::array<engine::Vec3, 2> controlPoints{};
    engine::Quat startRotation{1, 0, 0, 0};
    engine::Quat endRotation{1, 0, 0, 0};
    engine::AnimationCurve speedCurve;
    BezierCurveUtilities::CubicBezier2D speedCurvePoints;
    float totalCurveArea = 1;
    float speedCurveAverage = 1;
    float speedMultiplier = 1;
  };

  std::vector<CurvePoints> curves;
  engine::Color lineColor = engine::Color::White();
  float lerpValue = 0;
  bool autoLerp = false;
  bool looping = true;
  bool lerpBackwards = false;
  float totalArea = 0;
  std::vector<engine::Vec3> path;  // scene data, turned into segments on creation

  static void Reflect(engine::Fields<BezierPoints>& f);
  void Awake() override;
  void Update() override;

  int CurvesCount() const { return static_cast<int>(curves.size()); }
  engine::Vec3 getPosition(float testLerpValue) const;
  engine::Quat getRotation(float testLerpValue) const;

  void addBeizeCurve();
  void addBeizeCurve(const engine::Vec3& endPoint1, const engine::Vec3& endPoint2,
                     const engine::Vec3& controlPoint1, const engine::Vec3& controlPoint2);
  void clearAll();
  bool removeCurve(int atIndex);
  bool setAnimationCurve(int ofCurve, const engine::AnimationCurve& curve);
  const engine::AnimationCurve* getAnimationCurve(int ofCurve) const;
  bool setCurveMultiplier(int ofCurve, float multiplier);
  float getCurveMultiplier(int ofCurve) const;
  bool setStartRotation(int ofCurve, const engine::Quat& rotation);
  bool setEndRotation(int ofCurve, const engine::Quat& rotation);
  engine::Quat getStartRotation(int ofCurve) const;
  engine::Quat getEndRotation(int ofCurve) const;
  bool setEndPoint1(int ofCurve, const engine::Vec3& point);
  bool setEndPoint2(int ofCurve, const engine::Vec3& point);
  bool setControlPoint1(int ofCurve, const engine::Vec3& point);
  bool setControlPoint2(int ofCurve, const engine::Vec3& point);
  engine::Vec3 getEndpoint1(int ofCurve) const;
  engine::Vec3 getEndpoint2(int ofCurve) const;
  engine::Vec3 getControlPoint1(int ofCurve) const;
  engine::Vec3 getControlPoint2(int ofCurve) const;
  bool isWithinArrayCheck(int ofCurve) const;

 private:
  // The segment holding path value t, and the value within it.
  bool Locate(float t, int& segment, float& local) const;
  CurvePoints* At(int index);
  const CurvePoints* At(int index) const;
};
