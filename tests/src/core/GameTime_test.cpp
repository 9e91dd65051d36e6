/*
 * Checks how GameTime turns engine frames into capped clocks and into whole counts of 60 Hz
 * frames. Its values are static, so the fixture resets them before and after each test, and a
 * component on a scene object advances them with every Step.
 */
#include "core/GameTime.h"

#include <gtest/gtest.h>

#include "common/RuntimeFixture.h"

namespace {

class GameTimeTest : public testing_support::RuntimeTest {
 protected:
  GameTimeTest() {
    GameTime::Reset();
    engine::Time::setTargetFrameRate(60);
    engine::GameObject::Create("Clock")->AddComponent<GameTime>();
  }
  ~GameTimeTest() override { GameTime::Reset(); }
};

TEST_F(GameTimeTest, ALongFrameAdvancesTheClocksByTheCapOnly) {
  Step(1, 0.5f);
  EXPECT_FLOAT_EQ(GameTime::realTime, GameTime::MAX_DELTA_TIME);
  EXPECT_FLOAT_EQ(GameTime::unscaledTime, GameTime::MAX_DELTA_TIME);
  EXPECT_FLOAT_EQ(GameTime::UnscaledDeltaTime(), GameTime::MAX_DELTA_TIME);
}

TEST_F(GameTimeTest, ScaledTimeStandsStillAtTimeScaleZero) {
  engine::Time::setTimeScale(0);
  // Thirty default steps make half a second of real time, which is 1/60 s each.
  Step(30);
  EXPECT_FLOAT_EQ(GameTime::time, 0);
  EXPECT_NEAR(GameTime::realTime, 0.5f, 1e-4f);
}

// The equivalence of steady frames, summed over a second: what a frame stands for in 60 Hz frames.
TEST_F(GameTimeTest, FrameEquivalenceCarriesItsRemainder) {
  struct Case {
    float frame;
    int frames;
    int expectedTotal;
  };
  // Sixty frames worth 1 and thirty frames worth 2 both total 60. The tolerance of 1 allows for a
  // fraction still carried at the end.
  for (Case c : {Case{1.0f / 60, 60, 60}, Case{1.0f / 30, 30, 60}}) {
    SCOPED_TRACE(c.frame);
    GameTime::Reset();
    int total = 0;
    for (int i = 0; i < c.frames; ++i) {
      Step(1, c.frame);
      total += GameTime::FrameEquivalence();
    }
    EXPECT_NEAR(total, c.expectedTotal, 1);
  }
}

TEST_F(GameTimeTest, ReadingTwiceInAFrameAdvancesOnce) {
  // A frame of 1/20 s stands for 60 / 20 = 3 frames. Time scale is 1, so the unscaled count
  // agrees.
  Step(1, 1.0f / 20);
  int first = GameTime::FrameEquivalence();
  EXPECT_EQ(GameTime::FrameEquivalence(), first);
  EXPECT_EQ(GameTime::UnscaledFrameEquivalence(), first);
  EXPECT_EQ(first, 3);
}

}  // namespace
