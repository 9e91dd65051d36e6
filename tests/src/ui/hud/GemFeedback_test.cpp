/*
 * Checks the pitch and spacing of gem sounds, with time passed in as seconds: an accepted sound
 * returns its pitch, a dropped one returns nothing.
 */
#include "ui/hud/GemFeedback.h"

#include <gtest/gtest.h>

TEST(GemFeedback, PitchClimbsThroughAQuickRunAndFallsBackAfterAPause) {
  GemFeedback feedback;
  float pitch = 0;
  // The first sound has pitch 1 and the next nine add 0.02 each: 1 + 9 x 0.02 = 1.18.
  for (int i = 0; i < 10; ++i) pitch = *feedback.Sound(0.1f * i, false);
  EXPECT_FLOAT_EQ(pitch, 1.18f);
  EXPECT_FLOAT_EQ(*feedback.Sound(0.9f + 0.6f, false), 1.0f);  // 0.6 s of silence
}

TEST(GemFeedback, SoundsTooCloseTogetherAreDropped) {
  GemFeedback feedback;
  EXPECT_TRUE(feedback.Sound(1, false));
  EXPECT_FALSE(feedback.Sound(1.02f, false));
  EXPECT_TRUE(feedback.Sound(1.05f, false));
}

TEST(GemFeedback, PitchInABonusLevelKeepsRisingButStaysAudible) {
  GemFeedback feedback;
  float pitch = 0;
  // Gaps of a second would end a normal run; with the bonus flag the pitch climbs on to its cap.
  for (int i = 0; i < 200; ++i) pitch = *feedback.Sound(1.0f * i, true);  // a second apart
  EXPECT_FLOAT_EQ(pitch, GemFeedback::MAX_GEM_PITCH);
}

TEST(GemFeedback, PopsAndTicksHaveTheirOwnThrottles) {
  GemFeedback feedback;
  EXPECT_TRUE(feedback.Pop(1));
  EXPECT_FALSE(feedback.Pop(1.03f));
  EXPECT_TRUE(feedback.Pop(1.04f));
  EXPECT_TRUE(feedback.Tick(1));
  EXPECT_FALSE(feedback.Tick(1.04f));
  EXPECT_TRUE(feedback.Tick(1.06f));
}
