/*
 * Checks the scheduling rules one at a time, without a manager: notification days, hot spots,
 * night delay, spacing, limits, and the building of message texts. The clock and time zone are
 * fixed by the test, and the list of already planned times, the limits and the session starts are
 * passed in as arguments, so each expected time follows from the numbers in the test. Where a rule
 * picks a random moment, the test checks a range, not an exact time.
 */
#include "engagement/NotificationConfig.h"

#include <gtest/gtest.h>

#include <regex>

#include "src/engagement/NotificationTestSupport.h"
#include "utils/DRandom.h"

namespace {

using namespace notification_test;
using Config = NotificationConfig;
using Feel = Config::Feel;

class NotificationRules : public ::testing::Test {
 protected:
  // A fixed seed makes the random choices repeat from run to run.
  NotificationRules() { DRandom::R() = DRandom::Generator(11); }
  // The rule's own time; false when it gives none.
  static bool TimeOf(int index, std::time_t& t, const Config::Inputs& inputs = {}) {
    // The index is a row of the standard table and is not checked here; it must be below the 47
    // rows counted in ContextIdsFollowTheTable.
    return Config::GetStandardContexts()[static_cast<std::size_t>(index)]->GetDateTime(t, inputs);
  }
  // The zone stands before the clock, so it is in force before a test converts local times with
  // clock.Set.
  Zone zone{"Europe/Berlin"};
  Clock clock;
};

TEST_F(NotificationRules, ANotificationDayStartsAt2300) {
  clock.Set(2026, 6, 10, 12);
  const std::time_t elevenPm = engine::LocalClock::FromLocal({2026, 6, 10, 23, 0, 0});
  EXPECT_EQ(Config::GetNotifDayStart(elevenPm), elevenPm);
  // One second before 23:00 still belongs to the day that began the evening before. Subtracting 24
  // hours is exact here because no clock change falls on these June days.
  EXPECT_EQ(Config::GetNotifDayStart(elevenPm - 1), elevenPm - 24 * 3600);
  EXPECT_EQ(Local(Config::GetNightEnd(elevenPm)), (engine::LocalDateTime{2026, 6, 11, 10, 0, 0}));
}

TEST_F(NotificationRules, ContextIdsFollowTheTable) {
  const auto& contexts = Config::GetStandardContexts();
  ASSERT_EQ(contexts.size(), 47u);
  EXPECT_EQ(contexts[0]->GetContextId(), "DailyHotSpot_d1h21");
  EXPECT_EQ(contexts[1]->GetContextId(), "WeeklyHotSpot_w0h21Sat");
  EXPECT_EQ(contexts[17]->GetContextId(), "Reminder_0d6h");
  EXPECT_EQ(contexts[25]->GetContextId(), "Reminder_0d5h");
  EXPECT_EQ(contexts[26]->GetContextId(), "WeeklyHotSpot_w0h21Fri");
  EXPECT_EQ(contexts[46]->GetContextId(), "WeeklyHotSpot_w24h21Sat");
  EXPECT_EQ(contexts[2]->GetContextId(), "") << "a mixed rule has no id of its own";
}

TEST_F(NotificationRules, DailyHotSpotKeepsItsMarginAndWindow) {
  std::time_t t = 0;
  clock.Set(2026, 6, 10, 19, 30);  // day 0 at 21:00 is less than 2 h ahead
  // Context 5 tries DailyHotSpot(0, 21) first, then reminders; no limits get in the way.
  std::string id;
  // Day limit first, then week limit; 100 of each keeps the limits from refusing a time.
  Config::Limit roomy{100, 100};
  ASSERT_TRUE(Config::GetStandardContexts()[5]->GetData(t, id, roomy, {}, {}));
  // Reminders 6 h and 4 h after 19:30 would come at 01:30 and 23:30, after the night's start at
  // 23:00, so the one at 21:30 is left.
  EXPECT_EQ(id, "Reminder_0d2h") << "at 19:30 the hot spot is skipped; 6 h and 4 h are at night";
  clock.Set(2026, 6, 10, 18, 0);
  // The moment is drawn at random around 21:00, so many draws are held against the window. At
  // 18:00 its earliest end, 20:00, is exactly the 2 h margin away.
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(Config::GetStandardContexts()[5]->GetData(t, id, roomy, {}, {}));
    EXPECT_EQ(id, "DailyHotSpot_d0h21");
    EXPECT_GE(t, engine::LocalClock::FromLocal({2026, 6, 10, 20, 0, 0}));
    EXPECT_LE(t, engine::LocalClock::FromLocal({2026, 6, 10, 21, 59, 59}));
  }
}

TEST_F(NotificationRules, WeeklyHotSpotOnItsOwnWeekdayMeansNextWeek) {
  clock.Set(2026, 6, 13, 12);  // a Saturday
  std::time_t t = 0;
  ASSERT_TRUE(TimeOf(1 /* week 0, Saturday, 21:00 */, t));
  const engine::LocalDateTime local = Local(t);
  // From Saturday the 13th the next Saturday is the 20th; the same evening is not used although
  // 21:00 is still nine hours off.
  EXPECT_EQ(local.day, 20);
  EXPECT_TRUE(local.hour == 20 || local.hour == 21) << local.hour;
}

TEST_F(NotificationRules, UserHotSpotNeedsABusyBucket) {
  clock.Set(2026, 6, 10, 9);
  Config::Inputs spread;
  // Starts at 00:30, 03:30 and so on to 21:30 give eight sessions three hours apart, so no part of
  // the day stands out.
  for (int hour = 0; hour < 24; hour += 3) {
    spread.sessionStarts.push_back(engine::LocalClock::FromLocal({2026, 6, 1, hour, 30, 0}));
  }
  // Context 6 tries UserHotSpot(1) first, then DailyHotSpot(1, 14).
  std::time_t t = 0;
  std::string id;
  ASSERT_TRUE(Config::GetStandardContexts()[6]->GetData(t, id, {100, 100}, {}, spread));
  EXPECT_EQ(id, "DailyHotSpot_d1h14") << "one start in every bucket makes no hot spot";

  Config::Inputs evenings;
  // 20:15 and 22:45 fall into the same three-hour bucket, 20:00 to 23:00, and two starts are
  // enough to make it the hot spot. The drawn time must then lie in that bucket tomorrow, on the
  // 11th.
  evenings.sessionStarts = {engine::LocalClock::FromLocal({2026, 6, 1, 20, 15, 0}),
                            engine::LocalClock::FromLocal({2026, 6, 2, 22, 45, 0})};
  ASSERT_TRUE(Config::GetStandardContexts()[6]->GetData(t, id, {100, 100}, {}, evenings));
  EXPECT_EQ(id, "UserHotSpot_d1");
  EXPECT_EQ(Local(t).day, 11);
  EXPECT_GE(Local(t).hour, 20);
  EXPECT_LT(Local(t).hour, 23);
}

TEST_F(NotificationRules, NightDelayAndPolicies) {
  clock.Set(2026, 6, 10, 12);
  const std::time_t twoAm = engine::LocalClock::FromLocal({2026, 6, 11, 2, 0, 0});
  // The hour alone is fixed by the rule, so repeated calls guard against a delay that runs past
  // 10:59.
  for (int i = 0; i < 20; ++i) {
    const engine::LocalDateTime delayed = Local(Config::DelayOnNightTime(twoAm));
    EXPECT_EQ(delayed.day, 11);
    EXPECT_EQ(delayed.hour, 10);
  }
  const std::time_t noon = clock.now;
  EXPECT_EQ(Config::DelayOnNightTime(noon), noon);
  const std::time_t fourPm = noon + 4 * 3600;
  // 58 minutes between two notifications are refused and 60 are accepted, so the gap counts in
  // both directions, also toward a later one already planned.
  EXPECT_TRUE(Config::ArePoliciesViolated({fourPm + 58 * 60}, fourPm)) << "too close";
  EXPECT_FALSE(Config::ArePoliciesViolated({fourPm + 60 * 60}, fourPm));
  EXPECT_TRUE(Config::ArePoliciesViolated({}, twoAm)) << "at night";
  EXPECT_TRUE(Config::ArePoliciesViolated({}, noon + 29 * 60)) << "too soon";
}

TEST_F(NotificationRules, DayLimitShrinksWithTheWakingHoursLeft) {
  const Config::Limit one{1, 5};
  // The waking day runs from 10:00 to 23:00, 13 hours. With a limit of 0 even the first
  // notification is refused.
  clock.Set(2026, 6, 10, 22);  // one waking hour left: 1 x 1/13 rounds to 0
  EXPECT_TRUE(Config::AreLimitsViolated(one, {}, clock.now + 40 * 60));
  clock.Set(2026, 6, 10, 12);
  // At 12:00 eleven waking hours are left: 1 x 11/13 is about 0.85 and rounds to 1, so one fits
  // and a second does not.
  EXPECT_FALSE(Config::AreLimitsViolated(one, {}, clock.now + 3600));
  EXPECT_TRUE(Config::AreLimitsViolated(one, {clock.now + 7200}, clock.now + 3600));
  clock.Set(2026, 6, 10, 23, 5);  // a new day, all of it ahead: still one, not two
  const Config::Limit two{2, 5};
  const std::time_t elevenAm = engine::LocalClock::FromLocal({2026, 6, 11, 11, 0, 0});
  // The times at 11:00 and 14:00 already use up the day limit of 2, so 17:00 is refused.
  EXPECT_TRUE(Config::AreLimitsViolated(two, {elevenAm, elevenAm + 3 * 3600}, elevenAm + 6 * 3600));
}

TEST_F(NotificationRules, LimitIndexCountsThresholdsUpToTheLastRow) {
  Config config;
  config.levelThresholds = {3, 6, 10};
  EXPECT_EQ(config.GetLimitIndex(), 0) << "level 1 without a query answers row 0";
  // Level 1 reaches ten thresholds, but the index stops at 7, the last row, so a long threshold
  // list cannot read past the table.
  config.levelThresholds = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(config.GetLimitIndex(), 7);
}

TEST_F(NotificationRules, BuildStringFillsPlaceholders) {
  const std::string level = Config::Content::BuildString("Beat {LEVEL} {joyful}!", Feel::SAD, 2);
  EXPECT_TRUE(std::regex_match(level, std::regex("Beat (100|200|500|1000|2000|5000) .+! .+")))
      << level;
  // Unknown and empty placeholders vanish with their braces. The closing blank comes from the
  // tail, which is added for a count of 3 even though this feel has no symbols to put in it.
  EXPECT_EQ(Config::Content::BuildString("a{}b{nothing}c", Feel::NONE, 3), "abc ");
  EXPECT_EQ(Config::Content::BuildString("plain {NONE}", Feel::NONE, 0), "plain ");
  // A brace that is never closed is kept as plain text, and a count of 0 adds no tail, not even a
  // blank.
  EXPECT_EQ(Config::Content::BuildString("open {brace", Feel::NONE, 0), "open {brace");
  const std::string tail = Config::Content::BuildString("x", Feel::HUNGRY, 1);
  EXPECT_TRUE(tail == "x \U0001F61B" || tail == "x \U0001F60B" || tail == "x \U0001F924") << tail;
}

TEST_F(NotificationRules, ContentsShuffleTheSameWayForASeed) {
  Config config;
  config.standardContents = Messages(6);
  const auto a = config.GetStandardContents(42);
  const auto b = config.GetStandardContents(42);
  ASSERT_EQ(a.size(), 6u);
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].index, b[i].index);
    // Messages numbers its titles by position, so a matching id shows that a shuffled message
    // still carries its original index.
    EXPECT_EQ(a[i].title, "Title " + a[i].GetContentId());
  }
}

}  // namespace
