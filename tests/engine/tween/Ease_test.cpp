/*
 * Checks the easing curves, which map a progress from 0 to 1 to a blend value. The ends are tested
 * for each ease in the name table, values between them against results worked out by hand, and the
 * overshoot by sampling the curve.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(TweenEase, EveryEaseStartsAtZeroAndEndsAtOne) {
  // Looping over the name table covers an ease added there without a change here.
  for (auto& [name, ease] : EnumNames<Ease>::values) {
    EXPECT_NEAR(EaseValue(ease, 0), 0, 1e-4) << name;
    EXPECT_NEAR(EaseValue(ease, 1), 1, 1e-4) << name;
  }
}

TEST(TweenEase, KnownValuesBetweenTheEnds) {
  // Some rows worked out: InQuad at 0.5 is 0.5 * 0.5 = 0.25, InOutQuad at 0.25 is 2 * 0.0625 =
  // 0.125, InExpo at 0.5 is 2^-5 = 0.03125, and InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2. InBack
  // goes below 0 and OutBack above 1 on purpose.
  struct Case {
    Ease ease;
    float t;
    float expected;
  } cases[] = {
      {Ease::Linear, 0.3f, 0.3f},        {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},  {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},    {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::InQuint, 0.5f, 0.03125f},   {Ease::InSine, 0.5f, 0.29289f},
      {Ease::InOutSine, 0.5f, 0.5f},     {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::InCirc, 0.6f, 0.2f},        {Ease::InBack, 0.5f, -0.08770f},
      {Ease::OutBack, 0.5f, 1.08770f},   {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f}, {Ease::InOutBounce, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4)
        << static_cast<int>(c.ease) << " at " << c.t;
  }
}

TEST(TweenEase, ElasticAndBackOvershootTheEnd) {
  float peakElastic = 0, peakBack = 0;
  for (int i = 0; i <= 100; ++i) {
    peakElastic = std::max(peakElastic, EaseValue(Ease::OutElastic, i / 100.0f));
    peakBack = std::max(peakBack, EaseValue(Ease::OutBack, i / 100.0f));
  }
  // Both limits lie above the end value 1, so a curve that merely rises to its end would fail.
  EXPECT_GT(peakElastic, 1.2f);
  EXPECT_GT(peakBack, 1.05f);
  // A larger overshoot goes further.
  EXPECT_LT(EaseValue(Ease::InBack, 0.3f, 3.0f), EaseValue(Ease::InBack, 0.3f));
}

}  // namespace
