/*
 * Checks the conversions between local calendar dates, tick counts and time_t, above all around
 * daylight saving changes. Dates are compared field by field after a round trip or after adding
 * days. Tests whose result depends on the time zone first create an InZone object for the zone
 * they need.
 */
#include "engine/platform/LocalClock.h"

#include <gtest/gtest.h>

#include "common/TimeZone.h"

namespace {

using engine::LocalClock;
using engine::LocalDateTime;

using InZone = testing_support::TimeZone;

TEST(LocalClock, TicksRoundTripFromYearOne) {
  const LocalDateTime dates[] = {{1, 1, 1, 0, 0, 0},
                                 {1970, 1, 1, 0, 0, 0},
                                 {2024, 2, 29, 23, 59, 59},
                                 {2026, 12, 24, 18, 30, 5}};
  for (const LocalDateTime& d : dates) EXPECT_EQ(LocalClock::FromTicks(LocalClock::ToTicks(d)), d);
  // One day is 86,400 seconds of 10,000,000 ticks each, so a tick is 100 ns, counted from the
  // start of year one.
  EXPECT_EQ(LocalClock::ToTicks({1, 1, 2, 0, 0, 0}), 864'000'000'000LL);
  // A count before year one has no date and gives the default value.
  EXPECT_EQ(LocalClock::FromTicks(-5), (LocalDateTime{}));
}

TEST(LocalClock, AddDaysFollowsTheCalendar) {
  EXPECT_EQ(LocalClock::AddDays({2026, 1, 31, 10, 0, 0}, 1), (LocalDateTime{2026, 2, 1, 10, 0, 0}));
  EXPECT_EQ(LocalClock::AddDays({2024, 2, 28, 10, 0, 0}, 1),
            (LocalDateTime{2024, 2, 29, 10, 0, 0}));
  EXPECT_EQ(LocalClock::AddDays({2026, 12, 31, 10, 0, 0}, 1),
            (LocalDateTime{2027, 1, 1, 10, 0, 0}));
  EXPECT_EQ(LocalClock::AddDays({2026, 3, 1, 10, 0, 0}, -1),
            (LocalDateTime{2026, 2, 28, 10, 0, 0}));
}

TEST(LocalClock, TomorrowAtTenStaysTenAcrossDaylightSaving) {
  for (const char* zone : {"Europe/Berlin", "America/New_York"}) {
    InZone in(zone);
    // The nights of the spring and autumn changes of 2026 in both zones.
    for (LocalDateTime eve :
         {LocalDateTime{2026, 3, 28, 10, 0, 0}, LocalDateTime{2026, 3, 7, 10, 0, 0},
          LocalDateTime{2026, 10, 24, 10, 0, 0}, LocalDateTime{2026, 10, 31, 10, 0, 0}}) {
      // Adding 24 hours instead would give 11:00 after a spring change and 09:00 after an autumn
      // one. Each zone changes on two of these four nights; the other two are ordinary nights
      // there.
      const LocalDateTime tomorrow = LocalClock::AddDays(eve, 1);
      EXPECT_EQ(LocalClock::ToLocal(LocalClock::FromLocal(tomorrow)), tomorrow) << zone;
    }
  }
}

TEST(LocalClock, ASkippedTimeMovesToTheNextValidMinute) {
  InZone in("Europe/Berlin");
  // 2026-03-29: clocks go from 02:00 to 03:00.
  const LocalDateTime skipped{2026, 3, 29, 2, 30, 0};
  // 02:30 lies inside the gap, and the result is the end of the gap, 03:00, not 03:30 as a shift
  // by one hour would give.
  EXPECT_EQ(LocalClock::ToLocal(LocalClock::FromLocal(skipped)),
            (LocalDateTime{2026, 3, 29, 3, 0, 0}));
  // 2026-10-25: 02:30 happens twice; the first one is an hour before the second.
  const std::time_t repeated = LocalClock::FromLocal({2026, 10, 25, 2, 30, 0});
  // Had FromLocal picked the second 02:30, an hour more would read 03:30 here.
  EXPECT_EQ(LocalClock::ToLocal(repeated + 3600), (LocalDateTime{2026, 10, 25, 2, 30, 0}));
}

}  // namespace
