#pragma once
// The device's wall clock in local time, and calendar arithmetic on local dates.
//
// Tests and tools replace the clock (SetNow); calendar arithmetic is done on dates, not on
// seconds, so that "tomorrow at 10:00" stays 10:00 across a daylight-saving change.
#include <cstdint>
#include <ctime>
#include <functional>

namespace engine {

// A local calendar date and time of day, with no time zone attached.
struct LocalDateTime {
  int year = 1;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;

  bool operator==(const LocalDateTime&) const = default;
};

class LocalClock {
 public:
  // 100-nanosecond ticks per second, for dates stored as tick counts since 0001-01-01 00:00.
  static constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;

  // Seconds since the epoch; the system clock unless a test set one.
  static std::time_t Now();
  // null: back to the system clock.
  static void SetNow(std::function<std::time_t()> now);

  static LocalDateTime NowLocal() { return ToLocal(Now()); }
  static LocalDateTime ToLocal(std::time_t t);
  // The moment a local date and time stands for. A time that does not exist (skipped by a
  // daylight-saving change) becomes the first valid minute after it; a time that exists twice
  // is its first occurrence.
  static std::time_t FromLocal(const LocalDateTime& local);

  // The same time of day, days later (or earlier), by the calendar.
  static LocalDateTime AddDays(const LocalDateTime& local, int days);
  // Days from 1970-01-01 to the date (negative before it).
  static std::int64_t DaysFromCivil(int year, int month, int day);
  static void CivilFromDays(std::int64_t days, int& year, int& month, int& day);

  static std::int64_t ToTicks(const LocalDateTime& local);
  // Tick counts outside the calendar (negative) read as 0001-01-01 00:00.
  static LocalDateTime FromTicks(std::int64_t ticks);
};

}  // namespace engine
