/*
 * Checks how variant tests are validated, drawn, saved and reported, and when remote values are
 * announced. Values are written as name, weight and id. The AbTestRun tests play whole runs of the
 * game: the component is set up, a level's start events are raised and the save is flushed, and
 * then a test reads the chosen variant and the lines the analytics service recorded. AbTest's
 * static flags and the installed service outlive a test, so the fixture resets them.
 */
#include "analytics/AbTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "analytics/AbTestConfig.h"
#include "analytics/RemoteConfigManager.h"
#include "core/events/AnalyticsEvents.h"
#include "core/events/CoreEvents.h"
#include "engine/platform/AnalyticsService.h"
#include "src/progression/ProgressionFixture.h"
#include "utils/DRandom.h"

namespace {

using engine::DesktopAnalyticsService;
using AbDef = AbTest::Test;

// Init comes last because it validates the finished definition. One that breaks a rule is still
// returned, but stays inactive. A defaultIndex of -1 passes validation although it points at no
// value.
AbDef MakeTest(std::string key, std::vector<AbDef::Value> values, int defaultIndex = -1) {
  AbDef test;
  test.key = std::move(key);
  test.values = std::move(values);
  test.defaultIndexForNonParticipants = defaultIndex;
  test.Init();
  return test;
}

// The faults are the smallest that break a rule: "b" and "c" share id 2, and default index 1 is
// out of range for a single value, whose index is 0. An empty key is the quiet case: the test is
// inactive, but no error is logged.
TEST(AbTestValidation, FirstBrokenRuleNamesTheFault) {
  testing_support::LogCapture building;  // Init validates once already
  const struct {
    AbDef test;
    const char* message;  // empty: no message
  } cases[] = {
      {MakeTest("", {{"a", 1, 1}}), ""},
      {MakeTest("k", {}), "Values not defined!"},
      {MakeTest("k", {{"a", 1, 21}}), "Id must be between 1 and 20!"},
      {MakeTest("k", {{"a", 1, 1}, {"b", 1, 2}, {"c", 1, 2}}), "Same id is not allowed!"},
      {MakeTest("k", {{"a", 1, 1}}, 1), "Default index is not valid!"},
      {MakeTest("k", {{"", 1, 1}}), "Variant must not be empty!"},
  };
  for (const auto& c : cases) {
    // A second capture keeps errors logged while the table was built out of the count, so
    // ElementsAre demands exactly one message from CheckValidity and IsInitializedAndActive
    // together.
    testing_support::LogCapture log;
    EXPECT_FALSE(c.test.CheckValidity());
    EXPECT_FALSE(c.test.IsInitializedAndActive());
    if (*c.message) {
      EXPECT_THAT(log.Errors(), ::testing::ElementsAre(c.message));
    } else {
      EXPECT_TRUE(log.Errors().empty());
    }
  }
}

TEST(AbTestValidation, InactiveTestAnswersNothing) {
  testing_support::LogCapture quiet;
  const AbDef test = MakeTest("k", {{"a", 1, 1}, {"b", 1, 2}, {"c", 1, 2}});
  testing_support::LogCapture log;
  EXPECT_FALSE(test.HasVariant("a"));
  // 0 cannot be mistaken for a real variant, since valid ids start at 1.
  EXPECT_EQ(test.GetVariantId("a"), 0);
  EXPECT_EQ(test.GetRandomVariant(), "");
  EXPECT_THAT(log.Errors(), ::testing::Each(std::string("Test is not initialized!")));
}

TEST(AbTestValidation, DrawsInProportionToTheWeights) {
  // The fixed seed makes the draws repeatable, so the result does not vary from run to run.
  DRandom::R() = DRandom::Generator(7);
  const AbDef test = MakeTest("levels", {{"easy", 1, 1}, {"hard", 3, 2}});
  int easy = 0;
  for (int i = 0; i < 4000; ++i) easy += test.GetRandomVariant() == "easy";
  // Weights 1 and 3 give "easy" a share of 1 / (1 + 3) = 0.25, about 1000 of 4000 draws; the
  // tolerance allows 120 either way.
  EXPECT_NEAR(easy / 4000.0, 0.25, 0.03);
  EXPECT_EQ(AbTest::GetGroupName(3), "Group_03");
  EXPECT_EQ(AbTest::GetGroupName(12), "Group_12");
}

class AbTestRun : public testing_support::ProgressionTest {
 protected:
  AbTestRun() {
    auto owned = std::make_unique<DesktopAnalyticsService>();
    // Ownership moves to AnalyticsService on the next line; the raw pointer is kept to read what
    // was recorded.
    service = owned.get();
    engine::AnalyticsService::Install(std::move(owned));
    service->Initialize();
    config.test1 = MakeTest("levels", {{"easy", 1, 1}, {"hard", 3, 2}});
    config.test2 = MakeTest("colours", {{"red", 1, 4}, {"blue", 1, 5}}, 1);
  }
  ~AbTestRun() override {
    // Background jobs end while the service is still installed.
    engine::AsyncJobs::WaitAll();
    engine::AnalyticsService::Install(nullptr);
    // Static flags would otherwise make the next test look like a later run of the same game.
    AbTest::initializedFirstTime = false;
    AbTest::initialized = false;
  }
  // One run of the game: a fresh scene object, Initialize, the first level's Init.
  AbTest* Run() {
    engine::GameObject* holder = engine::GameObject::Create("AbTest");
    // The object stays inactive until config is set, so activation does not meet a component
    // without its configuration.
    holder->SetActive(false);
    auto* test = holder->AddComponent<AbTest>();
    test->config = &config;
    holder->SetActive(true);
    Step();
    AbTest::Initialize();
    EventManager::instance->Call(Events::Core::Init());
    // The second Init stands for a later level of the same run; a report made per level would show
    // up twice.
    EventManager::instance->Call(Events::Core::Init());
    FlushSaves();
    return test;
  }
  // Keeps the order of sending, and leaves out lines of other types.
  std::vector<std::string> DesignEvents() const {
    std::vector<std::string> names;
    for (const auto& line : service->RecentLines()) {
      auto j = nlohmann::json::parse(line);
      if (j["type"] == "design") names.push_back(j["event"]);
    }
    return names;
  }

  AbTestConfig config;
  DesktopAnalyticsService* service = nullptr;
};

TEST_F(AbTestRun, NewPlayerIsAssignedReportedOnceAndKeepsTheVariant) {
  AbTest* first = Run();
  const std::string variant = *first->GetVariant("levels");
  const int id = config.test1.GetVariantId(variant);
  // Dimension 0 belongs to test1 and dimension 1 to test2, each holding the group name of the
  // drawn variant's id.
  EXPECT_EQ(service->CustomDimensions()[0], AbTest::GetGroupName(id));
  EXPECT_EQ(service->CustomDimensions()[1],
            AbTest::GetGroupName(first->tests[1].GetVariantId(*first->GetVariant("colours"))));
  // The drawn ids here are 1 or 2, so a plain "0" in front gives two digits:
  // "ABTest:00_levels:01_easy" or "ABTest:00_levels:02_hard".
  const std::string expected = "ABTest:00_levels:0" + std::to_string(id) + "_" + variant;
  const std::vector<std::string> events = DesignEvents();
  EXPECT_EQ(std::count(events.begin(), events.end(), expected), 1) << "reported once";
  engine::Destroy(first->gameObject());
  Step();

  // The next run reads the variant back and reports nothing more.
  const std::size_t eventsBefore = DesignEvents().size();
  // One more run could match by luck, since "hard" is drawn three times in four; five runs make a
  // fresh draw likelier to show.
  for (int run = 0; run < 5; ++run) {
    AbTest* again = Run();
    EXPECT_EQ(*again->GetVariant("levels"), variant);
    engine::Destroy(again->gameObject());
    Step();
  }
  EXPECT_EQ(DesignEvents().size(), eventsBefore);
}

TEST_F(AbTestRun, RemovedVariantFallsBackToTheDefaultWithoutAReport) {
  // Saved by an earlier build: "colours" had "green", which is gone now.
  GameSave save(GameSave::Type::WRITE, AbTest::SAVE_FILE_VERSION);
  // The layout is a count, then key, variant and new-user flag for each test.
  save.WriteInt(2);
  save.WriteString("levels");
  save.WriteString("hard");
  save.WriteBool(false);
  save.WriteString("colours");
  save.WriteString("green");
  save.WriteBool(true);
  save.Save(AbTest::SAVE_FILE_NAME);
  FlushSaves();
  AbTest* test = Run();
  EXPECT_EQ(*test->GetVariant("levels"), "hard");
  // "green" is no longer among the values, so default index 1 picks "blue". The saved flag is
  // true, yet the fallback sets no dimension.
  EXPECT_EQ(*test->GetVariant("colours"), "blue");
  EXPECT_EQ(service->CustomDimensions(), (std::vector<std::string>{"", "", ""}));
  EXPECT_TRUE(DesignEvents().empty());
}

TEST_F(AbTestRun, VersionZeroFileIsReadWithoutNewUserFlags) {
  // Version 0 has a string before the count and no flag after the variant. The player counts as an
  // existing one, so the dimension stays empty.
  GameSave save(GameSave::Type::WRITE, 0);
  save.WriteString("unused");
  save.WriteInt(1);
  save.WriteString("levels");
  save.WriteString("easy");
  save.Save(AbTest::SAVE_FILE_NAME);
  FlushSaves();
  AbTest* test = Run();
  EXPECT_EQ(*test->GetVariant("levels"), "easy");
  EXPECT_EQ(service->CustomDimensions()[0], "");
}

// A damaged "test.bin" (a count below zero) gives way to its backup: the player keeps the
// variant saved there, and no new-player report is made.
TEST_F(AbTestRun, ADamagedFileTurnsToItsBackup) {
  GameSave good(GameSave::Type::WRITE, AbTest::SAVE_FILE_VERSION);
  good.WriteInt(1);
  good.WriteString("levels");
  good.WriteString("hard");
  good.WriteBool(false);
  good.Save(AbTest::SAVE_FILE_NAME);
  // Flushing here puts the good file on disk before the bad one replaces it; without that there
  // might be no backup.
  FlushSaves();
  GameSave bad(GameSave::Type::WRITE, AbTest::SAVE_FILE_VERSION);
  // The save is written in full, so it is the value of the count that must be refused.
  bad.WriteInt(-4);
  bad.Save(AbTest::SAVE_FILE_NAME);  // the good one becomes the backup
  FlushSaves();
  AbTest* test = Run();
  EXPECT_EQ(*test->GetVariant("levels"), "hard");
  EXPECT_TRUE(DesignEvents().empty());
}

class RemoteConfigTest : public testing_support::ProgressionTest {
 protected:
  RemoteConfigTest() {
    auto owned = std::make_unique<DesktopAnalyticsService>();
    service = owned.get();
    engine::AnalyticsService::Install(std::move(owned));
  }
  ~RemoteConfigTest() override { engine::AnalyticsService::Install(nullptr); }
  DesktopAnalyticsService* service = nullptr;
};

TEST_F(RemoteConfigTest, AnnouncedOnceAfterTheLoadingQueueAndAtOnceLater) {
  managers->AddComponent<RemoteConfigManager>();
  auto received = Count<Events::Analytics::RemoteConfigReceived>();
  // Two updates arrive while the loading queue still has work.
  ResourceManager::instance->AddToLoadingQueue([] {}, "First");
  service->SetRemoteConfig({{"ad_max", "0"}});
  // Both updates arrive before an announcement is allowed, so they merge into one event, and the
  // later value, "1", is what GetConfig returns.
  service->SetRemoteConfig({{"ad_max", "1"}});
  Step(3);
  EXPECT_EQ(*received, 0) << "not before the loading queue is done";
  RunLoadingQueue();
  Step();
  EXPECT_EQ(*received, 1);
  EXPECT_EQ(RemoteConfigManager::GetConfig("ad_max", "5"), "1");
  EXPECT_EQ(RemoteConfigManager::GetConfig("missing", "5"), "5");
  // With loading done, an update needs no queue, just one frame.
  service->SetRemoteConfig({{"ad_max", "2"}});
  Step();
  EXPECT_EQ(*received, 2);
}

}  // namespace
