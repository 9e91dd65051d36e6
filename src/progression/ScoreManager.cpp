#include "progression/ScoreManager.h"

#include <algorithm>

namespace {

struct MultiplierRange {
  int start;
  int end;  // 0: open-ended, up to the larger of 1000 and the level
  int interval;
};

constexpr MultiplierRange kMultiplierRanges[] = {
    {1, 10, 1}, {11, 30, 2}, {31, 60, 3}, {61, 100, 4}, {101, 200, 5}, {201, 0, 10},
};

}  // namespace

int ScoreManager::CalculateScoreMultiplier(int levelNumber) {
  int multiplier = 0;
  for (const MultiplierRange& range : kMultiplierRanges) {
    const int end = range.end != 0 ? range.end : std::max(1000, levelNumber);
    multiplier += GetAddedScoreMultiplierForRange(levelNumber, range.start, end, range.interval);
  }
  return multiplier;
}

int ScoreManager::GetAddedScoreMultiplierForRange(int levelNumber, int rangeStart, int rangeEnd,
                                                  int interval) {
  if (levelNumber < rangeStart) return 0;
  const int end = std::min(rangeEnd, levelNumber);
  if (end < rangeStart) return 0;
  // Multiples of the interval in [rangeStart, end], counted without walking the range.
  const auto multiplesUpTo = [interval](int n) {
    return n >= 0 ? n / interval : -((-n + interval - 1) / interval);
  };
  return multiplesUpTo(end) - multiplesUpTo(rangeStart - 1);
}
