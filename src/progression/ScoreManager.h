#pragma once
// The running score of consecutive won levels, the best score ever reached, and the multiplier
// that makes later levels worth more.
#include "engine/core/Component.h"

class ScoreManager : public engine::Component {
  ENGINE_COMPONENT(ScoreManager)
 public:
  // The multiplier of a level: the sum, over ranges of levels with growing intervals, of the
  // multiples of each range's interval up to the level.
  static int CalculateScoreMultiplier(int levelNumber);
  static int GetAddedScoreMultiplierForRange(int levelNumber, int rangeStart, int rangeEnd,
                                             int interval);
};
