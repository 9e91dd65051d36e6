/*
 * Checks the logic behind an animated gem counter without any UI: a change is reported, then an
 * update with the current time says what to do in that frame. Small gains are shown at once, large
 * ones wait for a particle or a timeout, and losses count down straight away. The times passed in
 * are points on a clock, not durations.
 */
#include "ui/hud/GemCountDisplay.h"

#include <gtest/gtest.h>

namespace {

class GemCountDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { display.Reset(10); }
  GemCountDisplay display;
};

}  // namespace

TEST_F(GemCountDisplayTest, AGainOfOneShowsAtOnceWithAPop) {
  display.Change(11);
  GemCountDisplay::Frame frame = display.Update(1);
  EXPECT_EQ(frame.showNow, 11);
  EXPECT_TRUE(frame.pop);
  EXPECT_FALSE(frame.startCount);
  // Nothing more happens until the next change.
  frame = display.Update(5);
  EXPECT_FALSE(frame.showNow || frame.startCount || frame.pop);
}

TEST_F(GemCountDisplayTest, ALargeGainWaitsForTheFirstParticle) {
  // A gain of 30 on the 10 set by the fixture.
  display.Change(40);
  GemCountDisplay::Frame frame = display.Update(1);
  EXPECT_FALSE(frame.showNow);
  EXPECT_FALSE(frame.startCount);
  EXPECT_TRUE(display.waitingForParticles());
  EXPECT_FALSE(display.Update(2.5f).startCount);  // 1.5 s: still waiting
  EXPECT_TRUE(display.ParticleArrived());
  EXPECT_EQ(display.countAfterAnimation(), 40);
  EXPECT_TRUE(display.countIncreased());
  EXPECT_FALSE(display.ParticleArrived());  // later particles start nothing new
}

TEST_F(GemCountDisplayTest, ALargeGainCountsUpAfterTwoSecondsWithoutParticles) {
  display.Change(40);
  display.Update(1);
  // The wait must be longer than two seconds: it began at 1, so 3 is still too early and 3.05 is
  // enough.
  EXPECT_FALSE(display.Update(3).startCount);  // exactly 2 s
  EXPECT_TRUE(display.Update(3.05f).startCount);
  EXPECT_FALSE(display.waitingForParticles());
}

TEST_F(GemCountDisplayTest, ASecondGainDuringTheWaitKeepsItsStartAndTheLatestTarget) {
  display.Change(40);
  display.Update(1);
  display.Change(70);
  display.Update(2);
  EXPECT_EQ(display.countAfterAnimation(), 70);
  // 3.05 is 2.05 s after the first gain but only 1.05 s after the second, so a restarted wait
  // would not have ended here.
  EXPECT_TRUE(display.Update(3.05f).startCount);  // timed from the first gain
}

TEST_F(GemCountDisplayTest, ALargeLossCountsDownAtOnceAndEndsAWait) {
  display.Change(40);
  display.Update(1);
  // The count falls from the awaited 40, not from the 10 still on display; otherwise this would be
  // no change at all.
  display.Change(10);
  GemCountDisplay::Frame frame = display.Update(1.1f);
  EXPECT_TRUE(frame.killCount);
  EXPECT_TRUE(frame.startCount);
  EXPECT_FALSE(frame.pop);
  EXPECT_FALSE(display.countIncreased());
  EXPECT_EQ(display.countAfterAnimation(), 10);
  EXPECT_FALSE(display.waitingForParticles());
}

// The whole text has to be a number that fits an int. A leading space, trailing words, an empty
// text or a value past the int range gives back the 7 passed in.
TEST(GemCountDisplay, ParsesOnlyPlainIntegersAndKeepsTheLastValueOtherwise) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"42", 42},  {"-3", -3},     {"0", 0},  {"", 7},
               {"Gems", 7}, {"12 gems", 7}, {" 5", 7}, {"99999999999", 7}};
  for (const Case& c : cases) EXPECT_EQ(GemCountDisplay::ParseShown(c.text, 7), c.value) << c.text;
}
