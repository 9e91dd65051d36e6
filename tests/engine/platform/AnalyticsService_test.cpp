/*
 * Sends events through the desktop analytics service and checks what reaches the file, the
 * in-memory list of recent lines, the counters and the log. Writes run as asynchronous jobs, so
 * the tests wait for all jobs before they read the file or the counters. Events count only after
 * Initialize, while custom dimensions and remote values are used here without it. The failure test
 * redirects the persistent data folder between events to make writes fail and recover.
 */
#include "engine/platform/AnalyticsService.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/AsyncJob.h"
#include "src/persistence/SaveFolderFixture.h"

using engine::DesktopAnalyticsService;
using nlohmann::json;

namespace {

class AnalyticsServiceTest : public testing_support::SaveFolderTest {
 protected:
  // A file that doesn't exist yields an empty list, which the test of events sent before
  // Initialize relies on. A line that is not valid JSON throws and so fails the test.
  std::vector<json> FileLines() const {
    std::ifstream in(folder + "/" + DesktopAnalyticsService::FILE_NAME);
    std::vector<json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
  }

  DesktopAnalyticsService service;
};

TEST_F(AnalyticsServiceTest, EachEventBecomesOneLineInOrderOnceTheJobsFinish) {
  service.Initialize();
  service.DesignEvent("Social:Share", 1);
  service.ProgressionEvent(engine::ProgressionStatus::Fail, "Level_0007");
  service.ResourceEvent(engine::ResourceFlow::Sink, "Gem", 30, "Default", "Skin");
  // The quotes and the line break must be escaped in the output; a raw line break would split the
  // event over two lines and parsing would fail.
  service.ErrorEvent(engine::ErrorSeverity::Error, "bad \"quote\"\n");
  engine::AsyncJobs::WaitAll();

  std::vector<json> expected = {
      {{"type", "design"}, {"event", "Social:Share"}, {"value", 1.0}},
      {{"type", "progression"}, {"status", "Fail"}, {"progression", "Level_0007"}},
      {{"type", "resource"},
       {"flow", "Sink"},
       {"currency", "Gem"},
       {"amount", 30.0},
       {"itemType", "Default"},
       {"itemId", "Skin"}},
      {{"type", "error"}, {"severity", "Error"}, {"message", "bad \"quote\"\n"}},
  };
  EXPECT_EQ(FileLines(), expected);
  EXPECT_EQ(service.WrittenCount(), 4);
  EXPECT_EQ(service.FailedWriteCount(), 0);
  // Stops the test here if the count is wrong, since back() on an empty list is undefined.
  ASSERT_EQ(service.RecentLines().size(), 4u);
  EXPECT_EQ(json::parse(service.RecentLines().back()), expected.back());
}

TEST_F(AnalyticsServiceTest, LaterRunsAppendToTheSameFile) {
  service.Initialize();
  service.DesignEvent("A", 1);
  // A second service on the same folder stands in for the next start of the program. There is no
  // wait between the two events, so their order in the file also has to hold across services.
  DesktopAnalyticsService nextRun;
  nextRun.Initialize();
  nextRun.DesignEvent("B", 2);
  engine::AsyncJobs::WaitAll();
  std::vector<json> lines = FileLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "A");
  EXPECT_EQ(lines[1]["event"], "B");
}

TEST_F(AnalyticsServiceTest, NothingIsKeptOrWrittenBeforeInitialize) {
  service.DesignEvent("Early", 1);
  service.ProgressionEvent(engine::ProgressionStatus::Start, "Level_0001");
  // Without the wait, a write started by mistake could still be pending and the empty file would
  // prove nothing.
  engine::AsyncJobs::WaitAll();
  EXPECT_TRUE(service.RecentLines().empty());
  EXPECT_TRUE(FileLines().empty());
  EXPECT_EQ(service.WrittenCount(), 0);
}

TEST_F(AnalyticsServiceTest, FailedWritesAreCountedAndLoggedOncePerSpell) {
  // A regular file where the data folder should be: no line can be written (as on a full disk).
  std::string blocked = folder + "/blocked";
  std::ofstream(blocked) << "x";
  // The path leads through a regular file, so the folder cannot be created and opening the output
  // fails.
  engine::DataFolders::setPersistent(blocked + "/data");
  service.Initialize();
  auto sendFive = [this] {
    for (int i = 0; i < 5; ++i) service.DesignEvent("Lost", 1);
    engine::AsyncJobs::WaitAll();
  };
  sendFive();
  EXPECT_EQ(service.WrittenCount(), 0);
  // All five lost lines are counted, but the log gets a single error for the whole run of
  // failures.
  EXPECT_EQ(service.FailedWriteCount(), 5);
  ASSERT_EQ(log.Errors().size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the rest of the message free.
  EXPECT_EQ(log.Errors()[0].rfind(DesktopAnalyticsService::WRITE_FAILED_ERROR, 0), 0u);

  // The disk has room again: said once, and the next spell of failures is said again.
  engine::DataFolders::setPersistent(folder);
  // The service is not initialized again, so it must pick up the changed folder by itself. This
  // first success ends the run of failures and logs one message.
  service.DesignEvent("Kept", 1);
  engine::AsyncJobs::WaitAll();
  EXPECT_EQ(service.WrittenCount(), 1);
  EXPECT_EQ(log.Messages(engine::LogLevel::Log),
            std::vector<std::string>{DesktopAnalyticsService::WRITTEN_AGAIN});
  engine::DataFolders::setPersistent(blocked + "/data");
  sendFive();
  // The count goes on from the first five, while the error is logged a second time because a
  // successful write came in between.
  EXPECT_EQ(service.FailedWriteCount(), 10);
  EXPECT_EQ(log.Errors().size(), 2u);
}

TEST_F(AnalyticsServiceTest, MemoryKeepsOnlyTheLatestLines) {
  service.Initialize();
  // Five more than fit, so E0 to E4 are pushed out and the oldest line left is E5. The file has no
  // such limit.
  const int sent = static_cast<int>(DesktopAnalyticsService::RECENT_LINE_CAPACITY) + 5;
  for (int i = 0; i < sent; ++i) service.DesignEvent("E" + std::to_string(i), 1);
  engine::AsyncJobs::WaitAll();
  ASSERT_EQ(service.RecentLines().size(), DesktopAnalyticsService::RECENT_LINE_CAPACITY);
  EXPECT_EQ(json::parse(service.RecentLines().front())["event"], "E5");
  EXPECT_EQ(FileLines().size(), static_cast<std::size_t>(sent)) << "the file keeps them all";
}

TEST_F(AnalyticsServiceTest, CustomDimensionsOneToThreeOnly) {
  service.SetCustomDimension(1, "Group_01");
  service.SetCustomDimension(3, "Group_03");
  service.SetCustomDimension(0, "x");
  service.SetCustomDimension(4, "x");
  // Dimension numbers start at 1 and map to list places from 0. The unset second one keeps its
  // place as an empty string, and the rejected 0 and 4 change nothing but log one warning each.
  EXPECT_EQ(service.CustomDimensions(), (std::vector<std::string>{"Group_01", "", "Group_03"}));
  EXPECT_EQ(log.Messages(engine::LogLevel::Warning).size(), 2u);
}

TEST_F(AnalyticsServiceTest, RemoteValuesFallBackToTheDefaultAndAnnounceUpdates) {
  int notices = 0;
  service.AddRemoteConfigListener([&] { ++notices; });
  // The listener has not been called at this point: the count of 1 below comes from the update
  // alone, not from registering or reading.
  EXPECT_EQ(service.GetRemoteConfig("ad_max", "5"), "5");
  service.SetRemoteConfig({{"ad_max", "0"}});
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(service.GetRemoteConfig("ad_max", "5"), "0");
  // A key missing from the update still gives the caller's default.
  EXPECT_EQ(service.GetRemoteConfig("other", "d"), "d");
}

}  // namespace
