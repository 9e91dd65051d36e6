#include "engine/platform/LocalClock.h"

#include <array>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

namespace engine {
namespace {

std::function<std::time_t()>& NowOverride() {
  static std::function<std::time_t()> now;
  return now;
}

// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDaysFromYearOne = 719162;
constexpr std::int64_t kSecondsPerDay = 86400;

std::tm ToTm(const LocalDateTime& local) {
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  return tm;
}

// The zone's offset from UTC at a moment, in seconds. The C library's conversions are slow and
// the notification rules convert thousands of times a schedule, so offsets are cached by quarter
// hour: a quarter whose two ends share an offset has it throughout (zones change at most once in
// a quarter hour); one that straddles a change is asked of the library each time.
long OffsetAt(std::time_t t) {
  constexpr std::time_t kQuarter = 900;
  struct Entry {
    std::time_t quarter = -1;
    long offset = 0;
    bool uniform = false;
  };
  static thread_local std::array<Entry, 4096> cache;
  // The zone in force, as the last tzset() left it (a test or the user may change it), told
  // by what the C library keeps of it.
  struct Zone {
    const char* standardName;
    const char* summerName;
    long offset;
    int hasSummerTime;
    bool operator==(const Zone&) const = default;
  };
  static thread_local Zone zone{};
  const Zone current{tzname[0], tzname[1], timezone, daylight};
  if (!(zone == current)) {
    zone = current;
    cache.fill(Entry{});
  }
  const auto libraryOffset = [](std::time_t at) {
    std::tm tm{};
    localtime_r(&at, &tm);
    return tm.tm_gmtoff;
  };
  const std::time_t quarter = t >= 0 ? t / kQuarter : (t - kQuarter + 1) / kQuarter;
  Entry& entry = cache[static_cast<std::size_t>(quarter) % cache.size()];
  if (entry.quarter != quarter) {
    const long first = libraryOffset(quarter * kQuarter);
    entry = {quarter, first, first == libraryOffset(quarter * kQuarter + kQuarter - 1)};
  }
  return entry.uniform ? entry.offset : libraryOffset(t);
}

constexpr std::int64_t kDaySeconds = 86400;

// The local time read as if it were UTC: seconds since the epoch on the local calendar.
std::int64_t WallSeconds(const LocalDateTime& local) {
  return LocalClock::DaysFromCivil(local.year, local.month, local.day) * kDaySeconds +
         local.hour * 3600 + local.minute * 60 + local.second;
}

// The moment that reads as exactly this local time, the earlier one when the hour repeats.
std::optional<std::time_t> Exact(const LocalDateTime& local) {
  const std::int64_t wall = WallSeconds(local);
  std::optional<std::time_t> best;
  for (std::int64_t probe : {wall - kDaySeconds, wall, wall + kDaySeconds}) {
    const std::time_t t =
        static_cast<std::time_t>(wall - OffsetAt(static_cast<std::time_t>(probe)));
    if (LocalClock::ToLocal(t) == local && (!best || t < *best)) best = t;
  }
  return best;
}

}  // namespace

std::time_t LocalClock::Now() {
  return NowOverride() ? NowOverride()() : std::time(nullptr);
}

void LocalClock::SetNow(std::function<std::time_t()> now) {
  NowOverride() = std::move(now);
}

LocalDateTime LocalClock::ToLocal(std::time_t t) {
  const std::int64_t wall = static_cast<std::int64_t>(t) + OffsetAt(t);
  const std::int64_t days = wall >= 0 ? wall / kDaySeconds : (wall - kDaySeconds + 1) / kDaySeconds;
  const std::int64_t rest = wall - days * kDaySeconds;
  LocalDateTime out;
  CivilFromDays(days, out.year, out.month, out.day);
  out.hour = static_cast<int>(rest / 3600);
  out.minute = static_cast<int>(rest % 3600 / 60);
  out.second = static_cast<int>(rest % 60);
  return out;
}

std::time_t LocalClock::FromLocal(const LocalDateTime& local) {
  if (auto t = Exact(local)) return *t;
  // A skipped time (02:30 on a spring-forward night): the first minute after it that exists.
  const int asked = local.hour * 60 + local.minute;
  for (int total = asked + 1; total <= asked + 24 * 60; ++total) {
    LocalDateTime later = AddDays(local, total / (24 * 60));
    later.hour = total % (24 * 60) / 60;
    later.minute = total % 60;
    later.second = 0;
    if (auto t = Exact(later)) return *t;
  }
  std::tm tm = ToTm(local);
  return std::mktime(&tm);
}

LocalDateTime LocalClock::AddDays(const LocalDateTime& local, int days) {
  LocalDateTime out = local;
  CivilFromDays(DaysFromCivil(local.year, local.month, local.day) + days, out.year, out.month,
                out.day);
  return out;
}

// Civil-date conversions after H. Hinnant's days_from_civil / civil_from_days.
std::int64_t LocalClock::DaysFromCivil(int year, int month, int day) {
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void LocalClock::CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t doe = days - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

std::int64_t LocalClock::ToTicks(const LocalDateTime& local) {
  const std::int64_t days =
      DaysFromCivil(local.year, local.month, local.day) + kEpochDaysFromYearOne;
  const std::int64_t seconds =
      days * kSecondsPerDay + local.hour * 3600 + local.minute * 60 + local.second;
  return seconds * TICKS_PER_SECOND;
}

LocalDateTime LocalClock::FromTicks(std::int64_t ticks) {
  if (ticks < 0) ticks = 0;
  const std::int64_t seconds = ticks / TICKS_PER_SECOND;
  const std::int64_t days = seconds / kSecondsPerDay;
  const std::int64_t rest = seconds % kSecondsPerDay;
  LocalDateTime out;
  CivilFromDays(days - kEpochDaysFromYearOne, out.year, out.month, out.day);
  out.hour = static_cast<int>(rest / 3600);
  out.minute = static_cast<int>(rest % 3600 / 60);
  out.second = static_cast<int>(rest % 60);
  return out;
}

}  // namespace engine
