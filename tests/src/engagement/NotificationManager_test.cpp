/*
 * Runs the notification manager through starts and closes of the app against the recorded device
 * schedule, analytics events and save file. Open closes the last manager, builds a new one over
 * the saved state and runs Init; moving the clock between two opens stands for time away from the
 * game. The short tests follow one behaviour each: authorization, switching off, delivery reports,
 * custom notifications and old saves. The last one simulates long spans in two time zones,
 * collects what the device would have shown, and then checks night, spacing and limits on that
 * list.
 */
#include "engagement/NotificationManager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/events/CoreEvents.h"
#include "engine/platform/LocalNotifications.h"
#include "persistence/Preferences.h"
#include "src/engagement/NotificationTestSupport.h"
#include "src/progression/ProgressionFixture.h"
#include "utils/DRandom.h"

namespace {

using namespace notification_test;
using Manager = NotificationManager;
using engine::LocalClock;
using engine::LocalNotifications;

class NotificationManagerTest : public testing_support::ProgressionTest {
 protected:
  NotificationManagerTest() {
    // Fixes the random choices of the scheduler, so a failing run can be repeated.
    DRandom::R() = DRandom::Generator(3);
    auto owned = std::make_unique<RecordingAnalytics>();
    // The service takes ownership on Install, so the test keeps a plain pointer to read the
    // events. It must not be used after the destructor installs another service.
    analytics = owned.get();
    engine::AnalyticsService::Install(std::move(owned));
    LocalNotifications::Get().Reset();
    config.standardContents = Messages(5);
    clock.Set(2026, 6, 10, 12);
  }
  ~NotificationManagerTest() override {
    // Background jobs finish first, so none of them still works with the notifications or
    // analytics while these are reset.
    engine::AsyncJobs::WaitAll();
    LocalNotifications::Get().Reset();
    engine::AnalyticsService::Install(nullptr);
  }
  // The app is closed: the manager goes, what it saved stays.
  void Close() {
    // The first Open of a test comes through here with no manager to close.
    if (!manager) return;
    engine::Destroy(manager->gameObject());
    // The frame lets the destroy go through before the saves are flushed, so the next manager
    // starts from what this one left on disk.
    Step();
    FlushSaves();
    manager = nullptr;
  }
  // One start of the app: a fresh manager over what the last run saved.
  Manager* Open(bool notificationsOn = true) {
    Close();
    // Preferences are made once and kept across opens; just the switch is set again each time.
    if (!Preferences::instance) managers->AddComponent<Preferences>();
    Preferences::instance->notifications = notificationsOn;
    engine::GameObject* holder = engine::GameObject::Create("Notifications");
    manager = holder->AddComponent<Manager>();
    // The config has to be in place before Init, which schedules from its messages.
    manager->config = &config;
    manager->Init();
    FlushSaves();
    return manager;
  }
  int Standard() const {
    int n = 0;
    // The comparison adds 1 for a standard entry and 0 for another type.
    for (const auto& item : manager->save.notifications) n += item.type == Manager::Type::STANDARD;
    return n;
  }

  Zone zone{"Europe/Berlin"};
  Clock clock;
  NotificationConfig config;
  RecordingAnalytics* analytics = nullptr;
  Manager* manager = nullptr;
};

TEST_F(NotificationManagerTest, FirstRunAuthorizesOnceAndSchedulesTheStandardSet) {
  Open();
  EXPECT_EQ(analytics->Count("Notification:Authorization:Authorized"), 1);
  EXPECT_GT(Standard(), 3);
  // The saved list and the device's schedule must match in number; an entry in one alone would be
  // lost or could not be reported.
  EXPECT_EQ(LocalNotifications::Get().Scheduled().size(), manager->save.notifications.size());
  ASSERT_EQ(LocalNotifications::Get().Channels().size(), 1u);
  EXPECT_EQ(LocalNotifications::Get().Channels()[0].importance, 4);
  // The second manager knows from the save that the authorization was already reported.
  Open();
  EXPECT_EQ(analytics->Count("Notification:Authorization:Authorized"), 1) << "only the first time";
}

TEST_F(NotificationManagerTest, SwitchingOffCancelsEverythingUntilSwitchedOnAgain) {
  Open();
  Preferences::instance->notifications = false;
  manager->OnPreferenceChanged();
  EXPECT_TRUE(manager->save.notifications.empty());
  EXPECT_TRUE(LocalNotifications::Get().Scheduled().empty());
  EXPECT_EQ(analytics->Count("Notification:Authorization:DeclinedLater"), 1);
  // The event that normally schedules the set must do nothing while the switch is off.
  EventManager::instance->Call(Events::Core::Init());
  EXPECT_TRUE(manager->save.notifications.empty());

  Preferences::instance->notifications = true;
  manager->OnPreferenceChanged();
  EXPECT_EQ(analytics->Count("Notification:Authorization:AuthorizedLater"), 1);
  EXPECT_TRUE(manager->save.notifications.empty()) << "rescheduled at the next level, not now";
  EventManager::instance->Call(Events::Core::Init());
  EXPECT_GT(Standard(), 3);
}

TEST_F(NotificationManagerTest, DeliveredOnesAreReportedOnceAndTheRotationMovesOn) {
  Open();
  // A copy is needed, since closing and reopening replaces the manager and its list.
  const std::vector<Manager::Notification> listed = manager->save.notifications;
  const int indexBefore = manager->save.contentIndex;
  // Two days later; a tap on the first delivered one opened the game.
  Close();
  clock.now += 2 * 24 * 3600;
  int delivered = 0;
  // The same test the manager has to make: a saved time that has passed counts as delivered.
  for (const auto& n : listed) delivered += n.dateTime < clock.now;
  ASSERT_GE(delivered, 2);
  // The device names the notification whose tap started the app; it must be set before Open, when
  // the reports are sent.
  LocalNotifications::Get().SetLaunchNotificationId(listed.front().id);
  Open();
  int received = 0;
  for (const auto& e : analytics->events)
    received += e.starts_with("Notification:Context:Received:");
  EXPECT_EQ(received, delivered);
  const std::string responded =
      "Notification:Context:Responded:" + listed.front().GetAnalyticsContextId();
  EXPECT_EQ(analytics->Count(responded), 1);
  // The rotation moves one message for each delivery and wraps at the 5 messages: from index 4,
  // three deliveries lead to (4 + 3) % 5 = 2.
  EXPECT_EQ(manager->save.contentIndex, (indexBefore + delivered) % 5);
  for (const auto& n : manager->save.notifications) EXPECT_GT(n.dateTime, clock.now);
  // With -1 the next start counts as one without a tap.
  LocalNotifications::Get().SetLaunchNotificationId(-1);
  Open();
  // The recorded events are kept from the earlier opens, so an unchanged total means that this
  // open added none.
  received = 0;
  for (const auto& e : analytics->events)
    received += e.starts_with("Notification:Context:Received:");
  EXPECT_EQ(received, delivered) << "nothing is reported twice";
}

TEST_F(NotificationManagerTest, ACustomNotificationAtNightFiresAfterTen) {
  Open();
  const std::time_t twoAm = LocalClock::FromLocal({2026, 6, 11, 2, 0, 0});
  manager->Schedule("chest", twoAm, "Your chest is ready", "Open it {PRIZE}",
                    NotificationConfig::Feel::PRIZE);
  ASSERT_TRUE(manager->IsScheduled(Manager::Type::CUSTOM, "chest"));
  // The custom entry stands ahead of the standard ones. The reference points into the saved list,
  // so it is not read again after Cancel changes that list.
  const Manager::Notification& custom = manager->save.notifications.front();
  EXPECT_EQ(custom.type, Manager::Type::CUSTOM);
  EXPECT_EQ(Local(custom.dateTime).hour, 10);
  EXPECT_TRUE(manager->customUpdatedJustNow);
  manager->Cancel("chest");
  EXPECT_FALSE(manager->IsScheduled(Manager::Type::CUSTOM, "chest"));
}

TEST_F(NotificationManagerTest, StateSurvivesARestartAndOldFilesAreRead) {
  Open();
  EventManager::instance->Call(Events::Core::SessionStart());
  FlushSaves();
  // Copied before Open destroys the manager that holds it.
  const Manager::NotificationSave before = manager->save;
  Manager* again = Open();
  EXPECT_EQ(again->save.contentSeed, before.contentSeed);
  ASSERT_EQ(again->save.sessionStarts.size(), 1u);
  EXPECT_EQ(again->save.sessionStarts[0], before.sessionStarts[0]);

  // A version 0 file: no authorization flags, both read as true.
  GameSave old(GameSave::Type::WRITE, 0);
  // The values have no names in the file, so they must be written in exactly the order Load reads
  // them for version 0.
  old.WriteBool(true);  // authorized
  old.WriteInt(0);
  old.WriteInt(0);
  old.WriteInt(3);   // contentIndex
  old.WriteInt(77);  // contentSeed
  old.Save(Manager::SAVE_FILE_NAME);
  FlushSaves();
  // Load is called on the running manager, so the old file is read without the rescheduling of a
  // full Open.
  manager->Load();
  EXPECT_TRUE(manager->save.authorizationRequested);
  EXPECT_TRUE(manager->save.authorizationFirstTimeAnalyticsSent);
  EXPECT_EQ(manager->save.contentIndex, 3);
  EXPECT_EQ(manager->save.contentSeed, 77);
}

// Random opens and closes of the app over many days, with progress and daylight-saving changes:
// what reaches the player keeps out of the night, keeps its spacing and the day's and week's
// limits in force, and every delivery is reported exactly once.
TEST_F(NotificationManagerTest, PropertiesHoldOverManySimulatedDays) {
  config.levelThresholds = {3, 6, 10, 15, 25, 40, 60};
  int level = 1;
  // The limit row depends on the level, which is asked for by this message. The lambda reads the
  // local variable, so raising it in the loop takes effect at the next open.
  MessageManager::instance->Listen("CommonLevel", [&level] { return level; });
  constexpr int kDays = 50'000;  // in each of two zones
  for (const char* zoneName : {"Europe/Berlin", "America/New_York"}) {
    SCOPED_TRACE(zoneName);
    // The zone must change before clock.Set, which turns 9:00 local time into a moment.
    Zone in(zoneName);
    // The walk has its own generator, so its gaps do not shift when the scheduler draws more or
    // fewer random numbers.
    DRandom::Generator rng(2026);
    clock.Set(2026, 1, 1, 9);
    const std::time_t end = clock.now + static_cast<std::time_t>(kDays) * 24 * 3600;
    level = 1;
    manager = nullptr;
    // File, device schedule and events are cleared so that the second zone begins like a first
    // install and its counts start at zero.
    GameSave::Delete(Manager::SAVE_FILE_NAME);
    FlushSaves();
    LocalNotifications::Get().Reset();
    analytics->events.clear();
    Open();
    std::set<std::pair<std::time_t, int>> fired;  // when it reached the player, device id
    std::map<std::time_t, int> limitAtOpen;       // open -> limit row in force
    limitAtOpen[clock.now] = config.GetLimitIndex();
    while (clock.now < end) {
      // The app is closed for a while; the device shows what comes due.
      const int gapHours = rng.Next(100) < 85 ? rng.Next(1, 30) : rng.Next(30, 24 * 40);
      clock.now += gapHours * 3600 + rng.Next(3600);
      // What is due is noted before DisplayDue handles it and before the manager plans anew,
      // because both may change the schedule.
      for (const auto& n : LocalNotifications::Get().Scheduled()) {
        if (n.fireTime <= clock.now) fired.emplace(n.fireTime, n.id);
      }
      LocalNotifications::Get().DisplayDue();
      if (rng.Next(20) == 0) ++level;
      // The next run of the app, on the state the last one left.
      manager->OnAppOpened();
      // Recorded after the level may have risen, so it is the row this open planned with.
      limitAtOpen[clock.now] = config.GetLimitIndex();
    }
    std::vector<std::time_t> times;
    for (auto& [t, id] : fired) times.push_back(t);
    std::sort(times.begin(), times.end());
    // At least 5,000 deliveries in 50,000 days, so that the checks below cannot pass on a nearly
    // empty list.
    ASSERT_GT(times.size(), static_cast<std::size_t>(kDays / 10));
    // The limit row of the last open before a moment: rows only grow.
    const auto rowBefore = [&](std::time_t t) {
      // upper_bound finds the first open after t, and the one before it is the last at or before
      // t. This needs t not to lie before the first open, which holds because each t asked for is
      // the end of a day or week with a delivery.
      auto it = limitAtOpen.upper_bound(t);
      return NotificationConfig::LIMIT_TABLE[std::prev(it)->second];
    };
    // The times are sorted, so comparing neighbours covers every pair.
    for (std::size_t i = 1; i < times.size(); ++i) {
      ASSERT_GE(times[i] - times[i - 1], NotificationConfig::NOTIF_MARGIN_SECONDS)
          << "too close at " << i;
    }
    std::map<std::time_t, int> perDay;  // notification day start -> deliveries
    for (std::time_t t : times) {
      const std::time_t dayStart = NotificationConfig::GetNotifDayStart(t);
      // Both edges are allowed: exactly 23:00 and exactly the night's end do not count as night.
      ASSERT_FALSE(t > dayStart && t < NotificationConfig::GetNightEnd(dayStart))
          << "at night: " << Local(t).hour << ":" << Local(t).minute;
      ++perDay[dayStart];
    }
    for (auto it = perDay.begin(); it != perDay.end(); ++it) {
      const std::time_t dayEnd = NotificationConfig::GetNextNotifDayStart(it->first);
      // Since rows only grow, the row at the day's end is the largest one that was in force during
      // the day.
      ASSERT_LE(it->second, rowBefore(dayEnd).day) << "day limit";
      // Any seven notification days in a row.
      std::time_t weekEnd = it->first;
      // Stepping day by day keeps the border at 23:00 local time, also across a clock change,
      // where a day has 23 or 25 hours and 7 x 24 hours would miss it.
      for (int d = 0; d < 7; ++d) weekEnd = NotificationConfig::GetNextNotifDayStart(weekEnd);
      int inWeek = 0;
      // Days without deliveries have no entry in the map, so the window ends by date and not after
      // seven entries.
      for (auto w = it; w != perDay.end() && w->first < weekEnd; ++w) inWeek += w->second;
      ASSERT_LE(inWeek, rowBefore(weekEnd).week) << "week limit";
    }
    int received = 0;
    for (const auto& e : analytics->events)
      received += e.starts_with("Notification:Context:Received:");
    EXPECT_EQ(received, static_cast<int>(fired.size())) << "each delivery reported once";
  }
}

}  // namespace
