/*
 * Builds the id of the level being played by joining a type word, chosen from the state of the
 * level and challenge managers, with a zero-padded number.
 */
#include "analytics/AnalyticsExtensions.h"

#include <cstdio>

#include "engine/assets/TypeRegistry.h"
#include "progression/ChallengesManager.h"
#include "progression/LevelManager.h"

std::string AnalyticsExtensions::GetCurrentLevelId() {
  return GetLevelId(GetCurrentLevelType(), GetCurrentLevelNum());
}

std::string AnalyticsExtensions::GetCurrentLevelType() {
  // The bonus check comes first, so a bonus level played while a challenge is active counts as
  // "Bonus".
  if (LevelManager::instance && LevelManager::instance->IsBonusLevel()) return "Bonus";
  if (ChallengesManager::instance && ChallengesManager::instance->IsAnyChallengeActive()) {
    return "Challenge";
  }
  return "Level";
}

int AnalyticsExtensions::GetCurrentLevelNum() {
  return LevelManager::instance ? LevelManager::instance->GetCommonLevelNumber() : 0;
}

std::string AnalyticsExtensions::GetLevelId(const std::string& levelType, int levelNum) {
  if (levelNum >= LEVEL_NUM_LIMIT) return levelType + "_9999+";
  char digits[16];
  // The padding lets ids of one type sort as text in number order.
  std::snprintf(digits, sizeof digits, "%04d", levelNum);
  return levelType + "_" + digits;
}

ENGINE_REGISTER_COMPONENT(AnalyticsExtensions)
