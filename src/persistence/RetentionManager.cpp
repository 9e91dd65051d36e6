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

namespace {

// The ticks read for a date while it is still the date read, so that a rewrite keeps the part of
// a second that the file held; a changed date is written from its fields.
std::int64_t TicksOf(const engine::LocalDateTime& date, std::int64_t readTicks) {
  return readTicks >= 0 && LocalClock::FromTicks(readTicks) == date ? readTicks
                                                                    : LocalClock::ToTicks(date);
}

}  // namespace

// A field that cannot be read, or is out of its domain, takes its first-run value.
void RetentionManager::Load() {
  const engine::LocalDateTime now = LocalClock::NowLocal();
  const auto notNegative = [](std::int64_t ticks) { return ticks >= 0; };
  firstTicks_ = streakStartTicks_ = -1;
  const GameSave::Loaded loaded =
      !GameSave::Exists(SAVE_FILE_NAME)
          ? GameSave::Loaded::NOTHING
          : GameSave::LoadFields(SAVE_FILE_NAME, [&](GameSave& save) {
              firstTicks_ = save.ReadLong(-1, notNegative);
              streakStartTicks_ = save.ReadLong(-1, notNegative);
              consecutiveDayCount = save.ReadInt(1, [](int days) { return days >= 1; });
              firstTime = firstTicks_ >= 0 ? LocalClock::FromTicks(firstTicks_) : now;
              consecutiveStartTime =
                  streakStartTicks_ >= 0 ? LocalClock::FromTicks(streakStartTicks_) : now;
              return save.GetVersion() == SAVE_FILE_VERSION;
            });
  if (loaded == GameSave::Loaded::NOTHING) {
    firstTime = consecutiveStartTime = now;
    consecutiveDayCount = 1;
    firstTicks_ = streakStartTicks_ = -1;
  }
  if (loaded != GameSave::Loaded::WHOLE) Save();
}

void RetentionManager::Save() const {
  GameSave save(GameSave::Type::WRITE, SAVE_FILE_VERSION);
  save.WriteLong(TicksOf(firstTime, firstTicks_));
  save.WriteLong(TicksOf(consecutiveStartTime, streakStartTicks_));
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
