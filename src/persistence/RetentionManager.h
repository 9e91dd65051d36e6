#pragma once
// Keeps the date of the first run and the number of consecutive calendar days on which the app
// has been running.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/platform/LocalClock.h"

class RetentionManager : public engine::Component {
  ENGINE_COMPONENT(RetentionManager)
 public:
  static constexpr int SAVE_FILE_VERSION = 0;
  static constexpr const char* SAVE_FILE_NAME = "retention.bin";
  static constexpr const char* LOADING_STEP_NAME = "RetentionManager";
  // Game seconds between two looks at the calendar.
  static constexpr float STREAK_CHECK_INTERVAL = 5.0f;

  static inline RetentionManager* instance = nullptr;

  engine::LocalDateTime firstTime;
  engine::LocalDateTime consecutiveStartTime;
  int consecutiveDayCount = 1;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The loading step: reads the record and starts watching the calendar.
  void Init();
  void Load();
  void Save() const;

  int GetConsecutiveDayCount() const { return consecutiveDayCount; }
  // One look at today's date: the streak grows, holds or breaks.
  void CheckStreak();

 private:
  engine::Routine StreakRoutine();

  // The tick counts the dates were read from (-1: none), written back while the dates stand.
  std::int64_t firstTicks_ = -1;
  std::int64_t streakStartTicks_ = -1;
};
