/*
 * Tracks a streak of days by comparing today's date with a saved start date and day count. The
 * loading step reads the record and starts a routine that calls CheckStreak at a fixed interval
 * for as long as it runs. The record is written when the streak grows or breaks, and when no valid
 * one could be read. A cloud save that arrives later goes through Load alone, which replaces the
 * fields the running routine looks at.
 */
#include "persistence/RetentionManager.h"

#include "core/EventManager.h"
#include "core/ResourceManager.h"
#include "core/Singleton.h"
#include "core/events/DataStorageEvents.h"
#include "engine/assets/TypeRegistry.h"
#include "persistence/GameSave.h"

using engine::LocalClock;

void RetentionManager::Awake() {
  Singleton::SetInstance(this, instance);
}

void RetentionManager::Start() {
  EventManager::instance->AddListener<Events::DataStorage::CloudSaveLoaded>(this,
                                                                            [this] { Load(); });
  ResourceManager::instance->AddToLoadingQueue([this] { Init(); }, LOADING_STEP_NAME);
}

void RetentionManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void RetentionManager::Init() {
  // Loaded before the routine starts, because its first step already compares these dates with
  // today.
  Load();
  StartRoutine(StreakRoutine());
}

void RetentionManager::Load() {
  const bool loaded = GameSave::Exists(SAVE_FILE_NAME) &&
                      GameSave::LoadFields(SAVE_FILE_NAME, [this](GameSave& save) {
                        // The reads must follow the order of the writes in Save: first run, streak
                        // start, day count.
                        const std::int64_t first = save.ReadLong(0);
                        const std::int64_t streakStart = save.ReadLong(0);
                        consecutiveDayCount = save.ReadInt(0);
                        firstTime = LocalClock::FromTicks(first);
                        consecutiveStartTime = LocalClock::FromTicks(streakStart);
                        // A count below 1 is rejected because CheckStreak uses the count minus one
                        // as an offset from the start date.
                        return save.GetVersion() == SAVE_FILE_VERSION && first >= 0 &&
                               streakStart >= 0 && consecutiveDayCount >= 1;
                      });
  if (!loaded) {
    // A missing or rejected record starts afresh: today is both the first day and the first day of
    // the streak. This also overwrites fields the reader had already filled.
    firstTime = consecutiveStartTime = LocalClock::NowLocal();
    consecutiveDayCount = 1;
    Save();
  }
}

void RetentionManager::Save() const {
  GameSave save(GameSave::Type::WRITE, SAVE_FILE_VERSION);
  save.WriteLong(LocalClock::ToTicks(firstTime));
  save.WriteLong(LocalClock::ToTicks(consecutiveStartTime));
  save.WriteInt(consecutiveDayCount);
  save.Save(SAVE_FILE_NAME);
}

void RetentionManager::CheckStreak() {
  // Only days of the month are compared, but the streak's last day and the day after are real
  // calendar dates first: the 31st is followed by the 1st, not by a 32nd.
  const int lastDay = LocalClock::AddDays(consecutiveStartTime, consecutiveDayCount - 1).day;
  const int dayAfter = LocalClock::AddDays(consecutiveStartTime, consecutiveDayCount).day;
  const engine::LocalDateTime now = LocalClock::NowLocal();
  if (now.day == dayAfter) {
    ++consecutiveDayCount;
    Save();
  } else if (now.day != lastDay) {
    consecutiveDayCount = 1;
    consecutiveStartTime = now;
    Save();
  }
}

engine::Routine RetentionManager::StreakRoutine() {
  while (true) {
    CheckStreak();
    co_await engine::WaitForSeconds{STREAK_CHECK_INTERVAL};
  }
}

ENGINE_REGISTER_COMPONENT(RetentionManager)
