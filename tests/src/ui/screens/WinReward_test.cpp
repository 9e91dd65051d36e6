/*
 * Checks the arithmetic behind a win reward: gems with the perfect bonus, the multiplier read from
 * a pointer's position, and the particle counts and extra wait that grow with the multiplier.
 */
#include "ui/screens/WinReward.h"

#include <gtest/gtest.h>

#include <limits>

TEST(WinReward, LevelRewardAddsThePerfectBonusOnlyWhenPerfect) {
  EXPECT_EQ(WinReward::LevelRewardGems(40, true, 15), 55);
  EXPECT_EQ(WinReward::LevelRewardGems(40, false, 15), 40);
  EXPECT_EQ(WinReward::LevelRewardGems(0, false, 0), 0);
}

TEST(WinReward, MultiplierFollowsTheSegmentsDrawnOnTheScale) {
  struct Case {
    float x;
    int multiplier;
  } cases[] = {
      {0, 5},
      {35, 5},
      {-35, 5},
      {35.01f, 4},
      {90, 4},
      {-90, 4},
      {90.5f, 3},
      {145, 3},
      {146, 2},
      {-199, 2},
      {200, 2},
      {-200, 2},
      // A pointer pushed past an end still pays the end segment it is drawn beside.
      {260, 2},
      {-1e9f, 2},
      {std::numeric_limits<float>::quiet_NaN(), 2},
  };
  // The scale is symmetric and each limit belongs to the higher segment: up to 35 pays 5, up to 90
  // pays 4, up to 145 pays 3. NaN compares false with any limit, so it must end at 2.
  for (const Case& c : cases) EXPECT_EQ(WinReward::MultiplierAt(c.x), c.multiplier) << c.x;
}

TEST(WinReward, SwingAcrossTheScalePassesEveryMultiplierInOrder) {
  std::vector<int> seen;
  for (float x = -200; x <= 200; x += 1) {
    int m = WinReward::MultiplierAt(x);
    if (seen.empty() || seen.back() != m) seen.push_back(m);
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 4, 3, 2}));
}

TEST(WinReward, ClaimedRewardsSendMoreParticlesAndWaitLonger) {
  EXPECT_EQ(WinReward::Particles(WinReward::REWARD_PARTICLES, 1), 30);
  // Multiplier 4 scales by 2.5 (75 / 30), the factor that gives 12.5 below.
  EXPECT_EQ(WinReward::Particles(WinReward::REWARD_PARTICLES, 4), 75);
  EXPECT_EQ(WinReward::Particles(WinReward::PERFECT_PARTICLES, 4), 12);  // 12.5 truncated
  EXPECT_FLOAT_EQ(WinReward::ClaimedExtraWait(true, 4), 0.9f);
  EXPECT_FLOAT_EQ(WinReward::ClaimedExtraWait(false, 4), 0);
}
