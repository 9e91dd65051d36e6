#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "core/events/CoreEvents.h"
#include "engine/platform/LocalClock.h"
#include "persistence/RetentionManager.h"
#include "persistence/SessionManager.h"
#include "src/progression/ProgressionFixture.h"

namespace {

using engine::LocalClock;
using engine::LocalDateTime;

// Noon local time on a date, so that no test depends on the zone it runs in.
std::time_t Noon(int year, int month, int day) {
  return LocalClock::FromLocal({year, month, day, 12, 0, 0});
}

class SessionManagerTest : public testing_support::ProgressionTest {
 protected:
  void Boot() {
    sessions = managers->AddComponent<SessionManager>();
    // Counting begins before the loading queue runs, so a session start raised during loading
    // would be noticed too.
    starts = Count<Events::Core::SessionStart>();
    RunLoadingQueue();
  }
  SessionManager* sessions = nullptr;
  std::shared_ptr<int> starts;
};

TEST_F(SessionManagerTest, FirstInitOfARunStartsOneSession) {
  Boot();
  EventManager::instance->Call(Events::Core::Init());
  EventManager::instance->Call(Events::Core::Init());  // a restart of the game scene
  EXPECT_EQ(*starts, 1);
  EXPECT_EQ(sessions->sessionNum, 1);
  FlushSaves();
  // The file holds a version, here 0, and then the session count.
  EXPECT_EQ(SaveFile("session.bin"), Ints({0, 1}));
}

// A damaged session count (cut short, or negative) gives way to its backup, which becomes the
// file again; with no good backup the count starts over rather than load a bad value.
TEST_F(SessionManagerTest, ADamagedFileTurnsToItsBackup) {
  // Each case gives the main file, its backup and the count expected after loading. Ints({0}) is a
  // version with no count behind it, which is how a cut-off file looks.
  const struct {
    const char* name;
    testing_support::Bytes file, backup;
    int sessionNum;
  } cases[] = {
      {"cut short", Ints({0}), Ints({0, 7}), 7},
      {"negative", Ints({0, -3}), Ints({0, 7}), 7},
      {"unknown version", Ints({9, 4}), Ints({0, 7}), 7},
      {"no good backup", Ints({0, -3}), Ints({0}), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutSaveFile("session.bin", c.file);
    PutSaveFile("session.bin1", c.backup);
    Boot();
    EXPECT_EQ(sessions->sessionNum, c.sessionNum);
    FlushSaves();
    // Boot raises no Init, so the count stays as loaded, and the main file is rewritten with it: a
    // backup of 7 gives {0, 7}.
    EXPECT_EQ(SaveFile("session.bin"), Ints({0, c.sessionNum}));
    // The manager is removed before the next case adds its own, so that two never share the events
    // or the file.
    engine::Destroy(sessions);
    Step();
  }
}

TEST_F(SessionManagerTest, ABackgroundOfNinetySecondsStartsANewSession) {
  PutSaveFile("session.bin", Ints({0, 6}));
  Boot();
  EventManager::instance->Call(Events::Core::Init());
  ASSERT_EQ(sessions->sessionNum, 7);
  const struct {
    float seconds;
    int sessionsAfter;
  } cases[] = {{89.0f, 7}, {90.5f, 8}};
  // The cases lie on either side of the limit: 89 s is 890 steps of 0.1 s and stays in session 7,
  // while 90.5 s is 905 steps and opens session 8.
  for (const auto& c : cases) {
    runtime->SetApplicationPaused(true);
    Step(static_cast<int>(c.seconds * 10), 0.1f);
    runtime->SetApplicationPaused(false);
    EXPECT_EQ(sessions->sessionNum, c.sessionsAfter) << c.seconds << " s in the background";
  }
  // One start came from Init, the other from the longer pause.
  EXPECT_EQ(*starts, 2);
}

TEST_F(SessionManagerTest, PausesBeforeTheFirstSessionAreStartUp) {
  Boot();
  runtime->SetApplicationPaused(true);
  // These 100 s would be enough for a new session, but no Init has opened the first one yet.
  Step(1000, 0.1f);
  runtime->SetApplicationPaused(false);
  EXPECT_EQ(*starts, 0);
}

class RetentionManagerTest : public testing_support::ProgressionTest {
 protected:
  ~RetentionManagerTest() override { LocalClock::SetNow(nullptr); }
  void SetToday(int year, int month, int day) {
    const std::time_t now = Noon(year, month, day);
    LocalClock::SetNow([now] { return now; });
  }
  void PutStreak(LocalDateTime start, int count, std::int64_t extraTicks = 0) {
    testing_support::Bytes bytes;
    const auto putLong = [&](std::int64_t v) {
      for (int shift = 0; shift < 64; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> shift));
      }
    };
    bytes = Ints({0});
    putLong(LocalClock::ToTicks(start) + extraTicks);
    putLong(LocalClock::ToTicks(start) + extraTicks);
    const testing_support::Bytes tail = Ints({count});
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    PutSaveFile("retention.bin", bytes);
  }
  RetentionManager* Boot() {
    auto* retention = managers->AddComponent<RetentionManager>();
    RunLoadingQueue();
    return retention;
  }
};

// The last day counted is the start plus count minus 1. With start 5 and count 2 that is the 6th:
// a visit on the 6th holds the streak, the 7th would extend it, and the 8th starts a new one at 1.
TEST_F(RetentionManagerTest, StreakGrowsHoldsOrBreaksByTheCalendar) {
  const struct {
    LocalDateTime start;
    int count;
    int today[3];
    int countAfter;
    int startDayAfter;
  } cases[] = {
      {{2026, 3, 5, 9, 0, 0}, 1, {2026, 3, 6}, 2, 5},    // the next day
      {{2026, 3, 5, 9, 0, 0}, 2, {2026, 3, 8}, 1, 8},    // a day missed
      {{2026, 3, 5, 9, 0, 0}, 2, {2026, 3, 6}, 2, 5},    // the same day again
      {{2026, 1, 30, 9, 0, 0}, 2, {2026, 2, 1}, 3, 30},  // the 31st, then the 1st
      {{2026, 2, 28, 9, 0, 0}, 1, {2026, 3, 1}, 2, 28},  // February's end
      {{2026, 3, 5, 9, 0, 0}, 1, {2026, 4, 5}, 1, 5},    // a month later: unchanged
  };
  for (const auto& c : cases) {
    PutStreak(c.start, c.count);
    SetToday(c.today[0], c.today[1], c.today[2]);
    auto* retention = managers->AddComponent<RetentionManager>();
    // Loading and checking are called directly here instead of through the loading queue.
    retention->Load();
    retention->CheckStreak();
    EXPECT_EQ(retention->GetConsecutiveDayCount(), c.countAfter)
        << c.start.month << "/" << c.start.day << " + " << c.count << " on " << c.today[1] << "/"
        << c.today[2];
    EXPECT_EQ(retention->consecutiveStartTime.day, c.startDayAfter);
    engine::Destroy(retention);
    Step();
    FlushSaves();  // this case's write must land before the next case puts its file
  }
}

TEST_F(RetentionManagerTest, AStreakCutShortComesBackFromItsBackup) {
  SetToday(2026, 3, 5);
  PutStreak({2026, 3, 3, 9, 0, 0}, 3);  // the third day is today
  std::filesystem::rename(SavePath("retention.bin"), SavePath("retention.bin1"));
  // The good file has become the backup, and the main file now ends after 8 of its 24 bytes.
  PutSaveFile("retention.bin", Ints({0, 5}));
  RetentionManager* retention = Boot();
  // Start 3 March with a count of 3 ends on 5 March, which is today, so the restored streak
  // neither grows nor breaks.
  EXPECT_EQ(retention->GetConsecutiveDayCount(), 3);
  EXPECT_EQ(retention->consecutiveStartTime, (LocalDateTime{2026, 3, 3, 9, 0, 0}));
  FlushSaves();
  EXPECT_EQ(SaveFile("retention.bin"), SaveFile("retention.bin1"));
}

// The dates are written back with the part of a second they were read with; a date that
// changes is written from its fields.
TEST_F(RetentionManagerTest, DatesKeepTheTicksTheyWereReadWith) {
  SetToday(2026, 3, 6);
  PutStreak({2026, 3, 5, 9, 0, 0}, 1, 1234567);
  const testing_support::Bytes read = SaveFile("retention.bin");
  RetentionManager* retention = Boot();
  EXPECT_EQ(retention->GetConsecutiveDayCount(), 2) << "the streak grew and was saved";
  FlushSaves();
  testing_support::Bytes expected = read;
  expected[20] = 2;
  EXPECT_EQ(SaveFile("retention.bin"), expected);
}

// Without a backup a record cut after its first date keeps that date; the rest start over.
TEST_F(RetentionManagerTest, ACutRecordWithoutABackupKeepsWhatReads) {
  SetToday(2026, 3, 10);
  PutStreak({2025, 1, 2, 9, 0, 0}, 4);
  testing_support::Bytes cut = SaveFile("retention.bin");
  cut.resize(4 + 8 + 3);
  PutSaveFile("retention.bin", cut);
  RetentionManager* retention = Boot();
  EXPECT_EQ(retention->firstTime, (LocalDateTime{2025, 1, 2, 9, 0, 0}));
  EXPECT_EQ(retention->consecutiveStartTime, (LocalDateTime{2026, 3, 10, 12, 0, 0}));
  EXPECT_EQ(retention->GetConsecutiveDayCount(), 1);
}

TEST_F(RetentionManagerTest, FirstRunStartsAStreakOfOneAndSavesIt) {
  SetToday(2026, 12, 24);
  RetentionManager* retention = Boot();
  EXPECT_EQ(retention->GetConsecutiveDayCount(), 1);
  EXPECT_EQ(retention->firstTime, (LocalDateTime{2026, 12, 24, 12, 0, 0}));
  FlushSaves();
  EXPECT_EQ(SaveFile("retention.bin").size(), 4u + 8 + 8 + 4);
}

}  // namespace
