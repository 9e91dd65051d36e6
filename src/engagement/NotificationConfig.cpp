/*
 * Decides when local notifications may fire and what they say. Times come from an ordered list of
 * contexts: each proposes a moment, and GetData accepts it if the day and week limits and the
 * policies (spacing, night, start margin) allow it. Days here are notification days, which begin
 * at 23:00 and count as the next calendar date, and the limits, hot spots and night rule share
 * that reckoning. Messages come from the configured contents, whose placeholders and trailing
 * emojis are filled at random when a Content is built.
 */
#include "engagement/NotificationConfig.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "core/App.h"
#include "core/MessageManager.h"
#include "engine/assets/FieldCodec.h"
#include "engine/platform/LocalClock.h"
#include "utils/DRandom.h"

using engine::LocalClock;
using engine::LocalDateTime;
using Feel = NotificationConfig::Feel;
using Expression = NotificationConfig::Expression;
using Time = NotificationConfig::Time;

namespace {

constexpr int kSecondsPerHour = 3600;
constexpr int kWeekDays = 7;

// --- tables ---------------------------------------------------------------------------------

const char* const kFeelNames[] = {"ALL",        "JOYFUL",    "COOL",        "ACHIEVEMENT",
                                  "PRIZE",      "SAD",       "COMPETITIVE", "HUNGRY",
                                  "FRUSTRATED", "SURPRISED", "NONE"};
// Placeholder turns an index in this table into an Expression, which then picks the list in kArgs,
// so the three must keep the same order. The feel names are tied to kEmojis in the same way.
const char* const kExpressionNames[] = {"NAME", "LEVEL", "NEIGHBORS"};

// GetArgument draws from these without a check for emptiness, so each list needs at least one
// word.
const std::vector<std::string> kArgs[] = {
    {"James",     "John",    "Robert",  "Michael", "William",  "David",    "Richard",
     "Joseph",    "Thomas",  "Charles", "Mary",    "Patricia", "Jennifer", "Linda",
     "Elizabeth", "Barbara", "Susan",   "Jessica", "Sarah",    "Karen"},
    {"100", "200", "500", "1000", "2000", "5000"},
    {"5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"},
};

// One list a feel, in the order of the enumeration; NONE has none.
const std::vector<std::string> kEmojis[] = {
    /* ALL */ {"😂",    "🤣",   "😃",    "😀",    "😄",    "😁",      "🙃", "😌",    "☺️",
               "😊",    "😉",      "🤠", "😜",    "😋",    "😝",      "😛",    "🤪", "😍",
               "😘",    "🥰",   "😻",    "🤩", "🤗", "😎",      "🥳", "🥺", "😞",
               "😩",    "😖",      "😢",    "😥",    "😭",    "☹️", "🙁", "😟",    "🤔",
               "😬",    "😏",      "😑",    "😐",    "😶",    "🙄",   "😒",    "🤨", "🤐",
               "🧐", "🤢",   "🥶", "🤮", "🥴", "😷",      "😤",    "😬",    "🤕",
               "😖",    "😡",      "😠",    "😱",    "😨",    "😰",      "😳",    "😵",    "😮",
               "😯",    "😲",      "😧",    "🤯", "😺",    "😸",      "😹",    "😿",    "😼",
               "😾",    "🙀",      "💞",    "💕",    "💓",    "💘",      "💖",    "💗",    "❤️",
               "💛",    "🧡",   "💚",    "💙",    "💔",    "🕺",   "💃",    "🎉",    "🎈",
               "🎄",    "🎃",      "🌹",    "🎀",    "💯",    "⚽",      "🏀",    "🏅", "🥇",
               "🎖", "👑",      "🏆",    "✨",    "🎁",    "💥",      "💣",    "🔥",    "🐽",
               "🦄", "🐘",      "🐨",    "🦞", "🦖", "🐙",      "🐊",    "🦁", "👽",
               "👻",    "🐞",      "🌞",    "🌙",    "💩",    "🤡",   "🙈",    "👿",    "😈",
               "💀",    "☠️", "👺",    "👹",    "🍃",    "🍂",      "🌧", "🌱",    "💧",
               "🌵",    "🕸",   "🎮",    "🎯",    "🚀",    "💰",      "🔱",    "❌",    "❗",
               "⏰",    "🧠",   "👁", "🎸",    "🥁", "🎲",      "🗡", "🧨", "👀"},
    /* JOYFUL */ {"😄", "😇", "😍", "🥰", "😛", "🤗", "😬", "😻"},
    /* COOL */ {"🤠", "😎", "👻", "😏", "🤩", "😉", "😈"},
    /* ACHIEVEMENT */ {"🔥", "🎖", "🏆", "⭐️", "🏅", "👑", "💯", "👏"},
    /* PRIZE */ {"🎁", "🎈", "🎉", "💰", "🤑", "💵", "🥳"},
    /* SAD */ {"🥺", "😩", "😵", "😟", "😢"},
    /* COMPETITIVE */ {"💪", "✌️", "🔥", "💯", "🏆", "😡", "😠"},
    /* HUNGRY */ {"😛", "😋", "🤤"},
    /* FRUSTRATED */ {"😥", "🤕", "🤯", "😡", "👿", "☠️", "😤", "😫"},
    /* SURPRISED */ {"🤨", "😳", "🤯", "😱", "😨", "🤐", "😲"},
    /* NONE */ {},
};

const engine::Color kNotifColorPalette[] = {
    {0.98f, 0.25f, 0.27f, 1}, {0.95f, 0.45f, 0.17f, 1}, {0.97f, 0.59f, 0.12f, 1},
    {0.98f, 0.52f, 0.29f, 1}, {0.98f, 0.78f, 0.31f, 1}, {0.56f, 0.75f, 0.43f, 1},
    {0.26f, 0.67f, 0.55f, 1}, {0.30f, 0.56f, 0.56f, 1}, {0.34f, 0.46f, 0.56f, 1},
    {0.15f, 0.49f, 0.63f, 1},
};

// Indexed by Weekday's numbering, with Sunday as 0.
const char* const kWeekdayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// --- the calendar ---------------------------------------------------------------------------

LocalDateTime AtHour(LocalDateTime date, int hour) {
  date.hour = hour;
  date.minute = 0;
  date.second = 0;
  return date;
}

// The calendar date a notification day stands for: the day after its 23:00 start.
LocalDateTime NotifDate(Time dayStart) {
  // A day that starts on Monday at 23:00 gives Tuesday 00:00.
  return AtHour(LocalClock::AddDays(LocalClock::ToLocal(dayStart), 1), 0);
}

int Weekday(const LocalDateTime& date) {
  const std::int64_t days = LocalClock::DaysFromCivil(date.year, date.month, date.day);
  // Day 0 gives 4, a Thursday. The second modulo is for dates before 1970, where % leaves a
  // negative rest: day -5 gives -1, then 6, a Saturday.
  return static_cast<int>(((days + 4) % kWeekDays + kWeekDays) % kWeekDays);  // 1970-01-01: Thu
}

int RandomSeconds(int end) {
  return DRandom::Range(0, end);
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  const std::string_view other(b);
  return a.size() == other.size() &&
         std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
           // Just the first string is raised to upper case, so the second must already be in
           // capitals, as the name tables are. The cast is needed because toupper is undefined for
           // negative char values.
           return std::toupper(static_cast<unsigned char>(x)) == y;
         });
}

// --- the rules ------------------------------------------------------------------------------

class Reminder : public NotificationConfig::StandardContext {
 public:
  // Proposes a fixed distance from now: with day 0 and hour 6, noon gives 18:00. It refuses
  // nothing itself; the limits and policies are left to GetData.
  Reminder(int day, int hour) : day_(day), hour_(hour) {}
  bool GetDateTime(Time& dateTime, const NotificationConfig::Inputs&) const override {
    const Time now = NotificationConfig::GetCurrentDateTime();
    // Whole days keep the wall-clock time; the hours are elapsed time.
    dateTime = LocalClock::FromLocal(LocalClock::AddDays(LocalClock::ToLocal(now), day_)) +
               hour_ * kSecondsPerHour;
    return true;
  }
  std::string GetContextId() const override {
    return "Reminder_" + std::to_string(day_) + "d" + std::to_string(hour_) + "h";
  }

 private:
  int day_, hour_;
};

class DailyHotSpot : public NotificationConfig::StandardContext {
 public:
  // Proposes a random moment in a window around a set hour, `day` notification days from the
  // present one.
  DailyHotSpot(int day, int hour) : day_(day), hour_(hour) {}
  bool GetDateTime(Time& dateTime, const NotificationConfig::Inputs&) const override {
    const Time now = NotificationConfig::GetCurrentDateTime();
    // At 23:30 on Monday the notification date is already Tuesday, so day 0 with hour 21 means
    // Tuesday 21:00.
    const LocalDateTime date = NotifDate(NotificationConfig::GetNotifDayStart(now));
    const Time nominal = LocalClock::FromLocal(AtHour(LocalClock::AddDays(date, day_), hour_));
    // Refused when the set hour itself is past or too near, even if part of the window would still
    // lie ahead.
    if (nominal < now + NotificationConfig::HOTSPOT_MARGIN_SECONDS) return false;
    // Starting half the duration early centres the window on the set hour.
    dateTime = nominal - NotificationConfig::HOTSPOT_DURATION_SECONDS / 2 +
               RandomSeconds(NotificationConfig::HOTSPOT_DURATION_SECONDS);
    return true;
  }
  std::string GetContextId() const override {
    return "DailyHotSpot_d" + std::to_string(day_) + "h" + std::to_string(hour_);
  }

 private:
  int day_, hour_;
};

class WeeklyHotSpot : public NotificationConfig::StandardContext {
 public:
  // Proposes a random moment around a set hour on a weekday, `week` full weeks after that weekday
  // next comes.
  WeeklyHotSpot(int week, int dayOfWeek, int hour)
      : week_(week), dayOfWeek_(dayOfWeek), hour_(hour) {}
  bool GetDateTime(Time& dateTime, const NotificationConfig::Inputs&) const override {
    const Time now = NotificationConfig::GetCurrentDateTime();
    const LocalDateTime date = NotifDate(NotificationConfig::GetNotifDayStart(now));
    const int target = TargetWeekday();
    const int weekday = Weekday(date);
    // The result runs from 1 to 7 and is never 0: for a Saturday target, Wednesday gives 3 and
    // Saturday itself gives 7, the next week's.
    const int ahead = weekday < target ? target - weekday : target + kWeekDays - weekday;
    const LocalDateTime day = LocalClock::AddDays(date, ahead + kWeekDays * week_);
    dateTime = LocalClock::FromLocal(AtHour(day, hour_)) -
               NotificationConfig::HOTSPOT_DURATION_SECONDS / 2 +
               RandomSeconds(NotificationConfig::HOTSPOT_DURATION_SECONDS);
    return true;
  }
  std::string GetContextId() const override {
    // Week 0, Saturday, 21 gives "WeeklyHotSpot_w0h21Sat". The name is that of the shifted weekday
    // where the store shifts it.
    return "WeeklyHotSpot_w" + std::to_string(week_) + "h" + std::to_string(hour_) +
           kWeekdayNames[TargetWeekday()];
  }

 private:
  // The stores of the region whose weekend is Thursday and Friday shift the weekdays.
  int TargetWeekday() const {
    const App::Store store = App::GetTargetStore();
    const bool shifted = store == App::Store::CAFE_BAZAAR || store == App::Store::MYKET;
    // Adding 5 modulo 7 moves two days back: Saturday (6) becomes Thursday (4) and Sunday (0)
    // becomes Friday (5).
    return shifted ? (dayOfWeek_ + 5) % kWeekDays : dayOfWeek_;
  }
  int week_, dayOfWeek_, hour_;
};

class UserHotSpot : public NotificationConfig::StandardContext {
 public:
  // The bucket size must divide 24 evenly; otherwise the day's last hours would fall in a bucket
  // past the end of the counts.
  static constexpr int kBucketCount = 24 / NotificationConfig::USER_HOTSPOT_BUCKET_SIZE;
  static constexpr int kBucketSeconds =
      NotificationConfig::USER_HOTSPOT_BUCKET_SIZE * kSecondsPerHour;

  // Proposes a moment in the part of the day in which the player has most often started sessions.
  explicit UserHotSpot(int day) : day_(day) {}
  bool GetDateTime(Time& dateTime, const NotificationConfig::Inputs& inputs) const override {
    std::array<int, kBucketCount> counts{};
    for (Time start : inputs.sessionStarts) {
      const LocalDateTime local = LocalClock::ToLocal(start);
      // Time of day counted from 23:00.
      const int fromDayStart =
          (local.hour * kSecondsPerHour + local.minute * 60 + local.second + kSecondsPerHour) %
          (24 * kSecondsPerHour);
      // The added hour and the modulo turn 23:00 into 0 and 08:30 into nine and a half hours, so
      // bucket 0 opens with the notification day.
      ++counts[static_cast<std::size_t>(fromDayStart / kBucketSeconds)];
    }
    const int most = *std::max_element(counts.begin(), counts.end());
    // Too few sessions in the fullest bucket show no habit. No sessions at all give a highest
    // count of 0.
    if (most < NotificationConfig::USER_HOTSPOT_MIN_BUCKET_COUNT_POSSIBLE) return false;
    const Time now = NotificationConfig::GetCurrentDateTime();
    const Time dayStart = LocalClock::FromLocal(
        LocalClock::AddDays(LocalClock::ToLocal(NotificationConfig::GetNotifDayStart(now)), day_));
    std::vector<int> busiest;
    for (int k = 0; k < kBucketCount; ++k) {
      // All buckets that tie for the highest count are collected. If one of them starts too soon
      // or has passed, the whole context refuses instead of choosing among the rest.
      if (counts[static_cast<std::size_t>(k)] != most) continue;
      if (dayStart + k * kBucketSeconds < now + NotificationConfig::HOTSPOT_MARGIN_SECONDS) {
        return false;
      }
      busiest.push_back(k);
    }
    // The list cannot be empty here, as at least one bucket holds the highest count.
    const int bucket =
        busiest[static_cast<std::size_t>(DRandom::Index(static_cast<int>(busiest.size())))];
    dateTime = dayStart + bucket * kBucketSeconds + RandomSeconds(kBucketSeconds);
    return true;
  }
  std::string GetContextId() const override { return "UserHotSpot_d" + std::to_string(day_); }

 private:
  int day_;
};

class Mixed : public NotificationConfig::StandardContext {
 public:
  // A chain of fallbacks that owns its members and tries them in the given order.
  explicit Mixed(std::vector<std::unique_ptr<StandardContext>> contexts)
      : contexts_(std::move(contexts)) {}
  bool GetData(Time& dateTime, std::string& contextId, const NotificationConfig::Limit& limit,
               const std::vector<Time>& dateTimes,
               const NotificationConfig::Inputs& inputs) const override {
    for (const auto& context : contexts_) {
      // Each member runs its own full check, so one whose time breaks a limit or policy also
      // passes the turn to the next. The id reported is that of the member that succeeded.
      if (context->GetData(dateTime, contextId, limit, dateTimes, inputs)) return true;
    }
    return false;
  }
  // The base GetData would call this, but the override above replaces it, so a mix has no time or
  // id of its own.
  bool GetDateTime(Time&, const NotificationConfig::Inputs&) const override { return false; }
  std::string GetContextId() const override { return {}; }

 private:
  std::vector<std::unique_ptr<StandardContext>> contexts_;
};

using ContextPtr = std::unique_ptr<NotificationConfig::StandardContext>;

ContextPtr R(int hour) {
  return std::make_unique<Reminder>(0, hour);
}
ContextPtr Daily(int day, int hour) {
  return std::make_unique<DailyHotSpot>(day, hour);
}
ContextPtr Weekly(int week, int dayOfWeek, int hour) {
  return std::make_unique<WeeklyHotSpot>(week, dayOfWeek, hour);
}
ContextPtr User(int day) {
  return std::make_unique<UserHotSpot>(day);
}
template <class... C>
ContextPtr Mix(C... members) {
  // unique_ptr cannot be copied out of an initializer list, so the members are moved in one by
  // one, keeping the order of the arguments.
  std::vector<ContextPtr> list;
  (list.push_back(std::move(members)), ...);
  return std::make_unique<Mixed>(std::move(list));
}

constexpr int kSunday = 0, kFriday = 5, kSaturday = 6;

// Builds the contexts in a fixed order; the numbers at the right are their positions, so an
// insertion shifts those after it.
std::vector<ContextPtr> BuildStandardContexts() {
  std::vector<ContextPtr> c;
  c.push_back(Daily(1, 21));                                            // 0
  c.push_back(Weekly(0, kSaturday, 21));                                // 1
  // Tries the player's usual time in the present notification day, then six, four and two hours
  // from now.
  c.push_back(Mix(User(0), R(6), R(4), R(2)));                          // 2
  c.push_back(Daily(2, 21));                                            // 3
  c.push_back(Weekly(0, kSunday, 14));                                  // 4
  c.push_back(Mix(Daily(0, 21), R(6), R(4), R(2)));                     // 5
  c.push_back(Mix(User(1), Daily(1, 14)));                              // 6
  c.push_back(Mix(Daily(0, 14), R(6), R(4), R(2), R(1)));               // 7
  c.push_back(Mix(User(2), Daily(2, 14)));                              // 8
  c.push_back(Weekly(0, kSunday, 21));                                  // 9
  c.push_back(Daily(3, 21));                                            // 10
  c.push_back(Daily(5, 21));                                            // 11
  c.push_back(Mix(R(6), R(4), R(2), R(1)));                             // 12
  c.push_back(Weekly(0, kSaturday, 14));                                // 13
  c.push_back(Mix(R(6), R(4), R(2), R(1)));                             // 14
  c.push_back(Mix(User(3), Daily(3, 14)));                              // 15
  c.push_back(Mix(User(5), Daily(5, 14)));                              // 16
  // Single reminders without a fallback.
  for (int hour : {6, 4, 2, 1, 8, 10, 12, 3, 5}) c.push_back(R(hour));  // 17 to 25
  c.push_back(Weekly(0, kFriday, 21));                                  // 26
  c.push_back(Weekly(1, kSaturday, 21));                                // 27
  c.push_back(Weekly(1, kSunday, 21));                                  // 28
  c.push_back(Weekly(1, kSaturday, 14));                                // 29
  c.push_back(Weekly(1, kSunday, 14));                                  // 30
  for (int week : {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 22, 24}) {
    c.push_back(Weekly(week, kSaturday, 21));  // 31 to 46
  }
  return c;
}

}  // namespace

// --- the configuration ----------------------------------------------------------------------

bool NotificationConfig::StandardContext::GetData(Time& dateTime, std::string& contextId,
                                                  const Limit& limit,
                                                  const std::vector<Time>& dateTimes,
                                                  const Inputs& inputs) const {
  // The caller's variables are written just on success, so a refused context leaves them as they
  // were.
  Time t = 0;
  if (!GetDateTime(t, inputs)) return false;
  if (AreLimitsViolated(limit, dateTimes, t) || ArePoliciesViolated(dateTimes, t)) return false;
  dateTime = t;
  contextId = GetContextId();
  return true;
}

// GetLimitIndex chooses the row. Neither number falls from one row to the next, so a higher level
// never lowers the allowance.
const NotificationConfig::Limit NotificationConfig::LIMIT_TABLE[LIMIT_ROW_COUNT] = {
    {1, 5}, {2, 8}, {3, 12}, {4, 16}, {5, 16}, {5, 18}, {6, 20}, {6, 24}};

void NotificationConfig::StandardContent::Reflect(engine::Fields<StandardContent>& f) {
  f.Add("title", &StandardContent::title)
      .Add("text", &StandardContent::text)
      .Add("feel", &StandardContent::feel);
}

void NotificationConfig::Reflect(engine::Fields<NotificationConfig>& f) {
  f.Add("enabled", &NotificationConfig::enabled)
      .Add("requestAuthorizationOnAppLaunch", &NotificationConfig::requestAuthorizationOnAppLaunch)
      .Add("levelThresholds", &NotificationConfig::levelThresholds)
      .Add("standardContents", &NotificationConfig::standardContents);
}

const std::vector<std::unique_ptr<NotificationConfig::StandardContext>>&
NotificationConfig::GetStandardContexts() {
  // Built at the first call and kept until the program ends. The contexts hold just their
  // settings; the random times are drawn anew when asked for.
  static const std::vector<ContextPtr> contexts = BuildStandardContexts();
  return contexts;
}

std::vector<NotificationConfig::StandardContent> NotificationConfig::GetStandardContents(
    int seed) const {
  std::vector<StandardContent> contents = standardContents;
  // Numbered before the shuffle, so a content keeps its position in standardContents wherever it
  // lands.
  for (std::size_t i = 0; i < contents.size(); ++i) contents[i].SetIndex(static_cast<int>(i));
  DRandom::Shuffle(contents, seed);
  return contents;
}

int NotificationConfig::GetLimitIndex() const {
  // Without a MessageManager the level counts as 1.
  const int level = MessageManager::instance ? MessageManager::instance->AskInt("CommonLevel") : 1;
  int index = 0;
  for (int threshold : levelThresholds) {
    // Thresholds must rise, because the loop stops at the first one above the level. With 5 and
    // 10, level 7 gives row 1 and level 10 gives row 2. The second test keeps a long list from
    // running past the table.
    if (level < threshold || index == LIMIT_ROW_COUNT - 1) break;
    ++index;
  }
  return index;
}

NotificationConfig::Limit NotificationConfig::GetLimit() const {
  return LIMIT_TABLE[GetLimitIndex()];
}

Time NotificationConfig::GetCurrentDateTime() {
  return LocalClock::Now();
}

Time NotificationConfig::GetNotifDayStart(Time t) {
  const LocalDateTime local = LocalClock::ToLocal(t);
  LocalDateTime start = AtHour(local, 24 + DAY_OFFSET_HOURS);
  // Tuesday 08:00 belongs to the day that began on Monday at 23:00, while Tuesday 23:30 belongs to
  // the one that began half an hour before.
  if (local.hour < start.hour) start = LocalClock::AddDays(start, -1);
  return LocalClock::FromLocal(start);
}

Time NotificationConfig::GetNextNotifDayStart(Time dayStart) {
  // One calendar day is added instead of 24 hours, so the start stays at the same wall-clock hour
  // when the clocks change.
  return LocalClock::FromLocal(LocalClock::AddDays(LocalClock::ToLocal(dayStart), 1));
}

Time NotificationConfig::GetNightEnd(Time dayStart) {
  return LocalClock::FromLocal(AtHour(NotifDate(dayStart), NIGHT_HOURS + DAY_OFFSET_HOURS));
}

Time NotificationConfig::DelayOnNightTime(Time t) {
  if (!IsAtNight(t)) return t;
  // Both Monday 23:30 and Tuesday 02:00 lie in the day that began on Monday at 23:00, so both move
  // to a random moment from Tuesday 10:00 on.
  return GetNightEnd(GetNotifDayStart(t)) + RandomSeconds(NIGHT_DELAYED_SECONDS);
}

bool NotificationConfig::ArePoliciesViolated(const std::vector<Time>& all, Time t) {
  for (Time other : all) {
    // A distance of exactly the margin is allowed, and the order of the list does not matter.
    if (std::abs(static_cast<double>(other - t)) < NOTIF_MARGIN_SECONDS) return true;
  }
  if (IsAtNight(t)) return true;
  // The time must lie at least the start margin ahead, which also rules out times already past.
  return GetCurrentDateTime() + START_MARGIN_SECONDS > t;
}

bool NotificationConfig::IsAtNight(Time t) {
  // After 23:00 and before 10:00 on the wall clock; 23:00 itself opens the day.
  const LocalDateTime local = LocalClock::ToLocal(t);
  const int dayStartHour = 24 + DAY_OFFSET_HOURS;
  const int nightEndHour = NIGHT_HOURS + DAY_OFFSET_HOURS;
  if (local.hour == dayStartHour) return local.minute > 0 || local.second > 0;
  return local.hour > dayStartHour || local.hour < nightEndHour;
}

std::int64_t NotificationConfig::GetNotifDayIndex(Time t) {
  const LocalDateTime local = LocalClock::ToLocal(t);
  // From 23:00 on a time counts to the next date, so times of one notification day share an index
  // and two days can be compared by subtraction.
  return LocalClock::DaysFromCivil(local.year, local.month, local.day) +
         (local.hour >= 24 + DAY_OFFSET_HOURS ? 1 : 0);
}

// Tells whether adding t to the times in `all` would exceed the day's or the week's limit. The
// list must not hold t yet, since it is counted on top.
bool NotificationConfig::AreLimitsViolated(const Limit& limit, const std::vector<Time>& all,
                                           Time t) {
  const Time now = GetCurrentDateTime();
  const std::int64_t day = GetNotifDayIndex(t);
  int dayLimit = limit.day;
  if (day == GetNotifDayIndex(now)) {
    // Only the part of today's waking hours that is left. Counted from the night's end, so that
    // a day just begun at 23:00 does not get more than the day's limit.
    const Time currentStart = GetNotifDayStart(now);
    const Time wakingFrom = std::max(now, GetNightEnd(currentStart));
    const double hoursLeft =
        static_cast<double>(GetNextNotifDayStart(currentStart) - wakingFrom) / kSecondsPerHour;
    // With 13 waking hours and a limit of 3, four hours left give 0.92, rounded to 1, and two
    // hours give 0.46, rounded to 0, which refuses the time outright.
    dayLimit = static_cast<int>(std::nearbyint(limit.day * hoursLeft / (24 - NIGHT_HOURS)));
  }
  // Notifications per notification day (which begins at 23:00, not at midnight) around t's.
  std::array<int, 2 * kWeekDays - 1> near{};
  for (Time a : all) {
    // Slots 0 to 12 stand for offsets of -6 to 6 days, with t's own day at 6. Days further off
    // cannot share a seven-day run with t.
    const std::int64_t offset = GetNotifDayIndex(a) - day;
    if (offset > -kWeekDays && offset < kWeekDays)
      ++near[static_cast<std::size_t>(offset + kWeekDays - 1)];
  }
  if (near[kWeekDays - 1] + 1 > dayLimit) return true;
  // Every run of seven notification days that holds t stays within the week's limit, so that
  // notifications scheduled at different starts of the app cannot add up past it.
  for (int first = 0; first < kWeekDays; ++first) {
    int inWeek = 0;
    // The first run covers offsets -6 to 0 and the last 0 to 6, so t's day is in all seven.
    for (int d = first; d < first + kWeekDays; ++d) inWeek += near[static_cast<std::size_t>(d)];
    if (inWeek + 1 > limit.week) return true;
  }
  return false;
}

// --- messages -------------------------------------------------------------------------------

NotificationConfig::Content::Content(std::string contentId, const std::string& rawTitle,
                                     const std::string& rawText, Feel feel)
    : id(std::move(contentId)) {
  // Title and text draw their emoji counts separately, so the two can end differently.
  title = BuildString(rawTitle, feel, DRandom::Range(TITLE_EMOJI_COUNT_MIN, TITLE_EMOJI_COUNT_END));
  text = BuildString(rawText, feel, DRandom::Range(TEXT_EMOJI_COUNT_MIN, TEXT_EMOJI_COUNT_END));
  color = GetColor();
}

std::string NotificationConfig::Content::GetEmoji(Feel feel) {
  const auto& table = kEmojis[static_cast<int>(feel)];
  // NONE has an empty table; returning here keeps Index from being asked for a choice among zero
  // entries.
  if (table.empty()) return {};
  return table[static_cast<std::size_t>(DRandom::Index(static_cast<int>(table.size())))];
}

std::string NotificationConfig::Content::GetArgument(Expression expression) {
  const auto& words = kArgs[static_cast<int>(expression)];
  return words[static_cast<std::size_t>(DRandom::Index(static_cast<int>(words.size())))];
}

engine::Color NotificationConfig::Content::GetColor() {
  return kNotifColorPalette[DRandom::Index(static_cast<int>(std::size(kNotifColorPalette)))];
}

// Copies the raw text, replaces each {name} through Placeholder and adds the emojis after a space.
// "Hi {name}!" with a count of 2 could become "Hi Sarah!", a space and two emojis of the feel.
std::string NotificationConfig::Content::BuildString(const std::string& raw, Feel feel,
                                                     int emojiCount) {
  std::string out;
  std::size_t at = 0;
  while (true) {
    const std::size_t open = raw.find('{', at);
    // When no opening brace is left, `close` takes the same npos, so open + 1 is never computed
    // from npos, which would wrap to 0.
    const std::size_t close = open == std::string::npos ? open : raw.find('}', open + 1);
    // An opening brace without a closing one ends the search, and the rest is copied as it stands,
    // brace included.
    if (close == std::string::npos) break;
    out.append(raw, at, open - at);
    out += Placeholder(raw.substr(open + 1, close - open - 1));
    at = close + 1;
  }
  out.append(raw, at, std::string::npos);
  if (emojiCount > 0) {
    out += ' ';
    for (int i = 0; i < emojiCount; ++i) out += GetEmoji(feel);
  }
  return out;
}

std::string NotificationConfig::Content::Placeholder(const std::string& name) {
  for (int i = 0; i < static_cast<int>(std::size(kFeelNames)); ++i) {
    // Feels are looked up before expressions, so a name in both tables would give an emoji.
    if (EqualsIgnoringCase(name, kFeelNames[i])) return GetEmoji(static_cast<Feel>(i));
  }
  for (int i = 0; i < static_cast<int>(std::size(kExpressionNames)); ++i) {
    if (EqualsIgnoringCase(name, kExpressionNames[i]))
      return GetArgument(static_cast<Expression>(i));
  }
  // An unknown name vanishes from the message, braces and all.
  return {};
}

ENGINE_REGISTER_CONFIG(NotificationConfig)
