#pragma once
// The kinds of level the level sequence loads; reachable as LevelManager::LevelType.

enum class LevelType { COMMON = 0, BONUS = 1, CHALLENGE = 2 };

constexpr const char* ToString(LevelType type) {
  switch (type) {
    case LevelType::COMMON:
      return "COMMON";
    case LevelType::BONUS:
      return "BONUS";
    case LevelType::CHALLENGE:
      return "CHALLENGE";
  }
  return "UNKNOWN";
}
