#include "progression/ScoreManager.h"

#include <gtest/gtest.h>

namespace {

TEST(ScoreMultiplier, GrowsWithTheLevelNumber) {
  const struct {
    int level;
    int multiplier;
  } cases[] = {{1, 1},    {10, 10},  {11, 10},  {12, 11},  {30, 20},    {60, 30},
               {100, 40}, {200, 60}, {209, 60}, {210, 61}, {1000, 140}, {2000, 240}};
  for (const auto& c : cases) {
    EXPECT_EQ(ScoreManager::CalculateScoreMultiplier(c.level), c.multiplier) << "level " << c.level;
  }
}

TEST(ScoreMultiplier, RangeCountsMultiplesOfItsInterval) {
  EXPECT_EQ(ScoreManager::GetAddedScoreMultiplierForRange(5, 11, 30, 2), 0);   // before it
  EXPECT_EQ(ScoreManager::GetAddedScoreMultiplierForRange(11, 11, 30, 2), 0);  // 11 is odd
  EXPECT_EQ(ScoreManager::GetAddedScoreMultiplierForRange(12, 11, 30, 2), 1);
  EXPECT_EQ(ScoreManager::GetAddedScoreMultiplierForRange(500, 11, 30, 2), 10);  // capped
  EXPECT_EQ(ScoreManager::GetAddedScoreMultiplierForRange(20, 30, 10, 1), 0);    // empty range
}

}  // namespace
