#pragma once
// The shape of the level sequence: how many common and bonus level assets ship, which common
// levels are played only once, and how many common wins lie between two bonus levels.
#include <vector>

#include "engine/assets/ConfigAsset.h"
#include "engine/assets/TypeRegistry.h"

class ProgressionConfig : public engine::ConfigAsset {
  ENGINE_CONFIG(ProgressionConfig)
 public:
  int commonLevelCount = 0;
  int bonusLevelCount = 0;
  std::vector<int> uniqueLevels;  // 1-based numbers of common levels never repeated
  int minLevelsPerBonus = 0;
  int maxLevelsPerBonus = 0;
  int rateOfferLevel = 4;

  int CommonLevelCount() const { return commonLevelCount; }
  int BonusLevelCount() const { return bonusLevelCount; }
  const std::vector<int>& UniqueLevels() const { return uniqueLevels; }
  int MinLevelsPerBonus() const { return minLevelsPerBonus; }
  int MaxLevelsPerBonus() const { return maxLevelsPerBonus; }
  int RateOfferLevel() const { return rateOfferLevel; }

  static void Reflect(engine::Fields<ProgressionConfig>& f);
};
