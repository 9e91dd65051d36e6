/*
 * Compares the JSON lines recorded by the desktop analytics service with what game events and
 * direct calls should send. Tests that go through events call Boot first, which adds the level id
 * source and the Analytics component and runs the loading queue that starts the service. The
 * others initialize the service themselves and call the static functions. The level id is kept in
 * a static, so the fixture clears it before and after a test.
 */
#include "analytics/Analytics.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analytics/AnalyticsExtensions.h"
#include "analytics/AnalyticsExtensionsBase.h"
#include "analytics/SessionAnalytics.h"
#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engine/platform/AnalyticsService.h"
#include "persistence/Preferences.h"
#include "src/progression/ProgressionFixture.h"

using engine::DesktopAnalyticsService;
using nlohmann::json;
namespace Ev = Events::Progression;

namespace {

// The game's level id, as a test sets it.
class FixedLevelId : public AnalyticsExtensionsBase {
  ENGINE_COMPONENT(FixedLevelId)
 public:
  std::string GetCurrentLevelId() override { return id; }
  // Public and changeable, so a test can move to another level between two events.
  std::string id = "Level_0007";
};

class AnalyticsTest : public testing_support::ProgressionTest {
 protected:
  AnalyticsTest() {
    auto owned = std::make_unique<DesktopAnalyticsService>();
    service = owned.get();
    engine::AnalyticsService::Install(std::move(owned));
    // Statics survive from test to test; a level id left over would be reported in place of the
    // current one.
    Analytics::currentLevelId.clear();
    Analytics::developmentBuildOnDevice = false;
  }
  ~AnalyticsTest() override {
    // Pending jobs finish before the service is taken away.
    engine::AsyncJobs::WaitAll();
    engine::AnalyticsService::Install(nullptr);
    Analytics::currentLevelId.clear();
    Analytics::developmentBuildOnDevice = false;
  }

  // The service starts as a step of the loading queue, so events raised before RunLoadingQueue
  // would find it uninitialized.
  void Boot() {
    levelId = managers->AddComponent<FixedLevelId>();
    managers->AddComponent<Analytics>();
    RunLoadingQueue();
  }
  // Parses the whole record again at each call, oldest line first, so back() is the latest line.
  std::vector<json> Sent() const {
    std::vector<json> lines;
    for (const auto& line : service->RecentLines()) lines.push_back(json::parse(line));
    return lines;
  }
  // The exact shape of a progression line; the comparisons fail on an extra or missing field.
  static json Progression(const char* status, const char* id) {
    return {{"type", "progression"}, {"status", status}, {"progression", id}};
  }

  DesktopAnalyticsService* service = nullptr;
  FixedLevelId* levelId = nullptr;
};

TEST_F(AnalyticsTest, StartUpStepGoesBeforeEveryEarlierStepAndStartsTheService) {
  ResourceManager::instance->AddToLoadingQueue([] {}, "Earlier");
  managers->AddComponent<Analytics>();
  Step();
  // "Earlier" was queued first, yet "Analytics" stands in front of it: the step is put at the head
  // of the queue, not appended.
  EXPECT_EQ(ResourceManager::instance->GetLoadingNames(),
            (std::vector<std::string>{"Analytics", "Earlier", "Internal.GameSaveManager"}));
  // Queuing the step does not start the service; running it does.
  EXPECT_FALSE(service->IsInitialized());
  RunLoadingQueue();
  EXPECT_TRUE(service->IsInitialized());
}

TEST_F(AnalyticsTest, DevelopmentBuildOnADeviceQueuesNothingAndSendsNothing) {
  // Must be set before the component is added, since it decides whether the start-up step is
  // queued.
  Analytics::developmentBuildOnDevice = true;
  managers->AddComponent<Analytics>();
  Step();
  EXPECT_EQ(ResourceManager::instance->GetLoadingNames(),
            std::vector<std::string>{"Internal.GameSaveManager"});
  RunLoadingQueue();
  // The level events are still raised, to show that they leave no line behind when the service was
  // not started.
  EventManager::instance->Call(Ev::Start());
  EventManager::instance->Call(Ev::Win(10, false, 0));
  EXPECT_FALSE(service->IsInitialized());
  EXPECT_TRUE(service->RecentLines().empty());
}

// Start stores "Level_0007", and both Win and Fail report it although the source now answers
// "Bonus_0007". The next Start takes the new id. Comparing the full list also shows that Boot sent
// nothing of its own.
TEST_F(AnalyticsTest, WinAndFailCarryTheIdTakenAtTheLevelsStart) {
  Boot();
  EventManager::instance->Call(Ev::Start());
  levelId->id = "Bonus_0007";  // the type changed during the level
  EventManager::instance->Call(Ev::Win(10, false, 0));
  EventManager::instance->Call(Ev::Fail(40, true));
  EventManager::instance->Call(Ev::Start());
  EXPECT_EQ(Sent(), (std::vector<json>{
                        Progression("Start", "Level_0007"), Progression("Complete", "Level_0007"),
                        Progression("Fail", "Level_0007"), Progression("Start", "Bonus_0007")}));
}

TEST_F(AnalyticsTest, WinOrFailWithoutAStartReportsTheCurrentLevel) {
  for (bool win : {true, false}) {
    SCOPED_TRACE(win ? "win" : "fail");
    // The first pass leaves "Challenge_0150" stored, which would hide a missing lookup in the
    // second.
    Analytics::currentLevelId.clear();
    FixedLevelId extension;
    extension.id = "Challenge_0150";
    // The extension lives on the stack and is made current by hand, so the pointer must be cleared
    // before this pass of the loop ends.
    AnalyticsExtensionsBase::instance = &extension;
    service->Initialize();
    win ? Analytics::OnWin() : Analytics::OnFail();
    AnalyticsExtensionsBase::instance = nullptr;
    EXPECT_EQ(Sent().back(), Progression(win ? "Complete" : "Fail", "Challenge_0150"));
    // The id looked up is also stored, as a Start would have done.
    EXPECT_EQ(Analytics::currentLevelId, "Challenge_0150");
  }
}

TEST_F(AnalyticsTest, AWinWithoutAStartNamesTheLevelSetUpNotTheNextOne) {
  Boot();
  levelId->id = "Level_0003";
  // Init stores the id while it is still "Level_0003". The Win then reports the stored id and does
  // not ask again, which would give "Level_0004".
  EventManager::instance->Call<Events::Core::Init>();
  levelId->id = "Level_0004";  // the level manager's Win handler has already moved on
  EventManager::instance->Call(Ev::Win(0, false, 0));
  EXPECT_EQ(Sent().back(), Progression("Complete", "Level_0003"));
}

TEST_F(AnalyticsTest, DesignEventNamesAndValues) {
  struct Case {
    std::function<void()> send;
    const char* event;
    double value;
  };
  // Name parts are joined with colons, and the value is 1 unless the call brings its own. Switches
  // read "On" or "Off", and session numbers are padded to two digits, so hour 7 becomes "07".
  const std::vector<Case> cases = {
      {[] { Analytics::SendCustomEvent("Tovren", 4); }, "Tovren", 4},
      {[] { Analytics::SendCustomEvent("A", "B", 2); }, "A:B", 2},
      {[] { Analytics::SendCustomEvent("A", "B", "C", 1); }, "A:B:C", 1},
      {[] { Analytics::SendCustomEvent("ABTest", "00_levels", "02_hard", "x", 3); },
       "ABTest:00_levels:02_hard:x", 3},
      {[] { Analytics::OnButtonPressed("Play"); }, "GUI:Button:Play", 1},
      {[] { Analytics::AddScreenTime("WinMenu", 2.5f); }, "GUI:ScreenTime:WinMenu", 2.5},
      {[] { Analytics::OnShare(); }, "Social:Share", 1},
      {[] { Analytics::OnInstagram(); }, "Social:Instagram", 1},
      {[] { Analytics::OnPreferenceChange("Sound", false); }, "Preferences:Sound:Off", 1},
      {[] { Analytics::OnPreferenceChange("Vibration", true); }, "Preferences:Vibration:On", 1},
      {[] { Analytics::OnPreferenceChange("Language", "German"); }, "Preferences:Language:German",
       1},
      {[] { Analytics::OnRewardedAdRequest("Rewarded1"); },
       "Monetization:RewardedAd:Rewarded1:Request", 1},
      {[] { Analytics::OnRewardedAdLoad("Rewarded2"); }, "Monetization:RewardedAd:Rewarded2:Load",
       1},
      {[] { Analytics::OnRewardedAdStart("SecondChance"); },
       "Monetization:RewardedAd:SecondChance:Start", 1},
      {[] { Analytics::OnRewardedAdFinish("SkipLevel"); },
       "Monetization:RewardedAd:SkipLevel:Finish", 1},
      {[] { Analytics::OnInterstitialAdRequest(); }, "Monetization:InterstitialAd:Request", 1},
      {[] { Analytics::OnInterstitialAdLoad(); }, "Monetization:InterstitialAd:Load", 1},
      {[] { Analytics::OnInterstitialAdStart(); }, "Monetization:InterstitialAd:Start", 1},
      {[] { SessionAnalytics::OnSessionTime(7); }, "Session:Hour:07", 1},
      {[] { SessionAnalytics::OnSessionStart(3); }, "Session:Start:03", 1},
      {[] { SessionAnalytics::OnSessionLevel(99); }, "Session:Level:99", 1},
  };
  service->Initialize();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    std::size_t before = service->RecentLines().size();
    c.send();
    // Exactly one line per call. The assertion stops the test here, so the comparison below cannot
    // look at the line of an earlier case.
    ASSERT_EQ(service->RecentLines().size(), before + 1);
    // The expected value is a double; JSON numbers compare by value, so 1 and 1.0 are equal.
    EXPECT_EQ(Sent().back(), (json{{"type", "design"}, {"event", c.event}, {"value", c.value}}));
  }
}

// 99 is the last number sent for starts and levels, as the table above shows; 100 is dropped. The
// hour has no such limit to meet, so its line is the only one.
TEST_F(AnalyticsTest, SessionsFromOneHundredOnSendOnlyTheHour) {
  service->Initialize();
  SessionAnalytics::OnSessionStart(100);
  SessionAnalytics::OnSessionLevel(100);
  SessionAnalytics::OnSessionTime(23);
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0]["event"], "Session:Hour:23");
}

TEST_F(AnalyticsTest, GemFlowsNameTheirSourceOrSinkAndIgnoreUnknownOnes) {
  service->Initialize();
  // Builds the expected line; currency and item type are the same for all gem flows tested here.
  auto resource = [](const char* flow, double amount, const char* item) {
    return json{{"type", "resource"}, {"flow", flow},          {"currency", "Gem"},
                {"amount", amount},   {"itemType", "Default"}, {"itemId", item}};
  };
  Analytics::OnEarnGems(90, Analytics::GemSource::BONUS_AD);
  Analytics::OnEarnGems(50, Analytics::GemSource::SOCIAL);
  // Source values 0 and 9 lie outside the known 1 to 8, and sink 1 is unknown too. Those three
  // calls leave no line, so six calls give three.
  Analytics::OnEarnGems(5, static_cast<Analytics::GemSource>(0));
  Analytics::OnEarnGems(5, static_cast<Analytics::GemSource>(9));
  Analytics::OnSpendGems(300, Analytics::GemSink::SKIN);
  Analytics::OnSpendGems(5, static_cast<Analytics::GemSink>(1));
  EXPECT_EQ(Sent(),
            (std::vector<json>{resource("Source", 90, "BonusAd"), resource("Source", 50, "Social"),
                               resource("Sink", 300, "Skin")}));
}

// Casting from plain numbers pins the numeric values of the sources as well as their names;
// reordering the enum would fail here.
TEST_F(AnalyticsTest, EveryGemSourceHasItsItemId) {
  const std::vector<std::pair<int, const char*>> table = {
      {1, "LevelReward"}, {2, "ChallengeReward"}, {3, "Bonus"},  {4, "BonusAd"},
      {5, "Ad"},          {6, "Chest"},           {7, "Social"}, {8, "Roulette"}};
  for (const auto& [value, itemId] : table) {
    EXPECT_STREQ(Analytics::GetItemId(static_cast<Analytics::GemSource>(value)), itemId);
  }
}

TEST_F(AnalyticsTest, ErrorsGoOutWithErrorSeverity) {
  service->Initialize();
  Analytics::OnError("Config download failed");
  EXPECT_EQ(
      Sent().back(),
      (json{{"type", "error"}, {"severity", "Error"}, {"message", "Config download failed"}}));
}

// Numbers are padded to four digits. 9999 is the last written out; 10000 and 123456 both end in
// "9999+", which keeps the set of ids bounded.
TEST(AnalyticsExtensionsTest, LevelIds) {
  const std::vector<std::tuple<const char*, int, const char*>> table = {
      {"Level", 7, "Level_0007"},
      {"Bonus", 7, "Bonus_0007"},
      {"Bonus", 12, "Bonus_0012"},
      {"Challenge", 150, "Challenge_0150"},
      {"Level", 9999, "Level_9999"},
      {"Level", 10000, "Level_9999+"},
      {"Challenge", 123456, "Challenge_9999+"},
  };
  for (const auto& [type, number, id] : table) {
    EXPECT_EQ(AnalyticsExtensions::GetLevelId(type, number), id);
  }
}

}  // namespace

namespace {

TEST_F(AnalyticsTest, PreferenceChangesAreReported) {
  // Preferences exist before the loading queue runs, as they would in the game.
  auto* preferences = managers->AddComponent<Preferences>();
  Boot();
  preferences->SetSound(false);
  std::vector<json> sent = Sent();
  // back() on an empty vector is undefined, so the test stops first if nothing was sent.
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back()["event"], "Preferences:Sound:Off") << sent.back().dump();
}

}  // namespace
