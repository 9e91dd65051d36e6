#include "engine/core/AnimationCurve.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// An elastic-like UI curve: overshoots to 1.2, dips under 1, settles at 1.
AnimationCurve Elastic() {
  return AnimationCurve({{0, 0, 0, 4}, {0.4f, 1.2f, 0, 0}, {0.7f, 0.95f, 0, 0}, {1, 1, 0, 0}});
}

TEST(CoreAnimationCurve, ValuesAtTheKeysAreTheKeys) {
  AnimationCurve curve = Elastic();
  for (const CurveKey& k : curve.keys()) EXPECT_FLOAT_EQ(curve.Evaluate(k.time), k.value);
}

TEST(CoreAnimationCurve, BetweenKeysFollowsTheHermiteSegment) {
  struct Case {
    AnimationCurve curve;
    float time;
    float expected;
  } cases[] = {
      // Straight line: tangents equal to the slope.
      {AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1},
      {AnimationCurve::Linear(0, 0, 2, 4), 1.5f, 3},
      // Flat tangents: smoothstep, 0.5 in the middle, 0.15625 at a quarter.
      {AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}), 0.5f, 0.5f},
      {AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}), 0.25f, 0.15625f},
      // Out tangent 4 from 0 into a flat 1.2 peak at 0.4: h10 * span * 4 + h01 * 1.2 at t=0.5.
      {Elastic(), 0.2f, 0.125f * 0.4f * 4 + 0.5f * 1.2f},
      // Keys given out of order are sorted.
      {AnimationCurve({{1, 10, 0, 0}, {0, 0, 0, 0}}), 0.5f, 5},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5) << c.time;
}

TEST(CoreAnimationCurve, OutsideTheKeysHoldsTheEnds) {
  AnimationCurve curve = Elastic();
  EXPECT_FLOAT_EQ(curve.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(curve.Evaluate(2), 1);
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0);
  EXPECT_FLOAT_EQ(AnimationCurve::Constant(0, 1, 3).Evaluate(0.5f), 3);
}

TEST(CoreAnimationCurve, AddKeyKeepsTimeOrder) {
  AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
  curve.AddKey({0.5f, 2, 0, 0});
  EXPECT_FLOAT_EQ(curve.keys()[1].time, 0.5f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 2);
}

}  // namespace
