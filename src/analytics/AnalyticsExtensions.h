#pragma once
// This game's level ids: "Level_0007", "Bonus_0012", "Challenge_0150", and "<type>_9999+" from
// level 10000 on.
#include <string>

#include "analytics/AnalyticsExtensionsBase.h"

class AnalyticsExtensions : public AnalyticsExtensionsBase {
  ENGINE_COMPONENT(AnalyticsExtensions)
 public:
  // Level numbers from this one on share one id.
  static constexpr int LEVEL_NUM_LIMIT = 10000;

  std::string GetCurrentLevelId() override;

  // "Bonus" while the bonus level is on, else "Challenge" while a challenge is, else "Level".
  static std::string GetCurrentLevelType();
  // The common level number, whatever the type; 0 without a level manager.
  static int GetCurrentLevelNum();
  static std::string GetLevelId(const std::string& levelType, int levelNum);
};
