/*
 * Checks how the ad manager loads, shows and paces ads, and that a rewarded request gets a single
 * answer whatever the provider does. Settings such as configure, the app config and the ad config
 * go in before Boot. A test then raises level or analytics events, or asks for an ad, and moves
 * simulated time on with Step and Seconds. Results are read from the provider's call list, the
 * UI's command list, the log, event counts and counters bumped by the callbacks. The parameterised
 * suites run one body over a table of cases, for interstitial pacing, video zones, the banner and
 * the kill switch.
 */
#include "monetization/AdManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/events/AnalyticsEvents.h"
#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engine/core/Runtime.h"
#include "engine/platform/CommandRegistry.h"
#include "monetization/AdProviderInterface.h"
#include "src/monetization/AdFixture.h"
#include "utils/DRandom.h"

using namespace ads_test;
using Strings = std::vector<std::string>;

namespace {

// The awkward inputs show the rules: "SECOND-chance" becomes "SecondChance", so the rest of a word
// is lowered as well as its first letter raised. In "-x--y-" the leading, doubled and trailing
// dashes add nothing, leaving "XY". An empty zone gives an empty name.
TEST(AdZoneNames, CamelCaseDropsDashesAndCapitalisesEachWord) {
  const std::map<std::string, std::string> cases = {
      {"level-reward-multiplier", "LevelRewardMultiplier"},
      {"rewarded-2", "Rewarded2"},
      {"skip-level", "SkipLevel"},
      {"SECOND-chance", "SecondChance"},
      {"-x--y-", "XY"},
      {"", ""},
  };
  for (const auto& [zone, camel] : cases) {
    EXPECT_EQ(AdManager::GetAdZoneNameCamelCase(zone), camel) << zone;
  }
}

TEST_F(AdTest, StartupLoadsEveryRewardedSlotBeforeTheProvidersInit) {
  // Writes its init into the same list that holds the loads, so one list gives the order of both.
  struct InitRecorder : FaultyAdProvider {
    void Init() override { calls.push_back("init"); }
  };
  // Put together by hand instead of through Boot, so that the recording provider sits on the
  // manager's object.
  engine::GameObject* object = engine::GameObject::Create("Ads");
  provider = object->AddComponent<InitRecorder>();
  ads = object->AddComponent<AdManager>();
  Step(1, kFrame);
  ResourceManager::instance->ProcessLoadingQueue();
  Seconds(1);
  // An assertion that stops the test, as the next check reads up to begin() + 4 and would run past
  // the end of a shorter list.
  ASSERT_GE(provider->calls.size(), 4u);
  EXPECT_EQ(Strings(provider->calls.begin(), provider->calls.begin() + 4),
            (Strings{"load rewarded-1", "load rewarded-2", "load rewarded-3", "init"}));
  // Answered inside the load call, each slot is ready: its state was set before the call.
  EXPECT_TRUE(AllSlots(State::READY));
  EXPECT_EQ(Events("Monetization:RewardedAd:Rewarded1:Request"), 1);
  EXPECT_EQ(Events("Monetization:RewardedAd:Rewarded1:Load"), 1);
}

// Uses the game's own provider in place of the faulty one, so the fixture's provider list plays no
// part; the callbacks and analytics events are the evidence.
TEST_F(AdTest, TheGamesProviderRewardsWithinTheCallAndTheSlotIsReadyAgainSoonAfter) {
  engine::GameObject* object = engine::GameObject::Create("Ads");
  object->AddComponent<AdProviderInterface>();
  ads = object->AddComponent<AdManager>();
  Step(1, kFrame);
  ResourceManager::instance->ProcessLoadingQueue();
  Seconds(1);
  ASSERT_TRUE(AllSlots(State::READY));
  int rewarded = 0, failed = 0;
  ads->ShowRewardedAd(
      "skip-level", [&] { ++rewarded; }, [&] { ++failed; });
  // No step lies between the request and this check: the reward must come before ShowRewardedAd
  // returns.
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(Events("Monetization:RewardedAd:SkipLevel:Start"), 1);
  EXPECT_EQ(Events("Monetization:RewardedAd:SkipLevel:Finish"), 1);
  // The slot just shown is spent and has to load again, which must be done 0.4 s later.
  EXPECT_FALSE(AllSlots(State::READY));
  Seconds(0.4f);
  EXPECT_TRUE(AllSlots(State::READY));
  EXPECT_EQ(failed, 0);
  // With an ad ready at once, neither the wait overlay nor a message may appear.
  EXPECT_TRUE(ui->commands.empty());
}

TEST_F(AdTest, ARequestWaitsThreeSecondsForAnAdThenFailsWithAMessage) {
  // Set before Boot so that the start-up loads are already held back, which leaves the slots
  // LOADING with no ad to show.
  configure = [](FaultyAdProvider& p) { p.defaultLoad = Answer::Later; };
  Boot();
  ASSERT_TRUE(AllSlots(State::LOADING));

  // An ad comes in time: the wait ends and the ad is shown.
  int rewarded = 0, failed = 0;
  ads->ShowRewardedAd(
      "second-chance", [&] { ++rewarded; }, [&] { ++failed; });
  EXPECT_EQ(ui->commands, Strings{"OnAdRequested"});
  Seconds(1);
  // Releases the held loads one second into the wait, well inside the three seconds.
  provider->AnswerHeld();
  Step(1, kFrame);
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(ui->commands, (Strings{"OnAdRequested", "OnAdRequestOver"}));

  // None comes: after three seconds the message, the wait's end and the failure.
  Seconds(1);
  provider->defaultLoad = Answer::Never;
  // The first half left ads loaded, so the slots are put back to LOADING by hand; otherwise this
  // request would be served at once and never wait.
  for (auto& [slot, zone] : ads->rewardedAdZoneStates) zone.state = State::LOADING;
  ui->commands.clear();
  ads->ShowRewardedAd(
      "second-chance", [&] { ++rewarded; }, [&] { ++failed; });
  // Brackets the timeout: still waiting at 2.9 s, failed by 3.1 s. Both requests share the
  // counters, so rewarded staying at 1 also shows that the first request's callback was not called
  // again.
  Seconds(2.9f);
  EXPECT_EQ(failed, 0);
  Seconds(0.2f);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(ui->commands,
            (Strings{"OnAdRequested", "ShowMessage Please try again later", "OnAdRequestOver"}));
}

// A provider that answers twice still gives one reward, and one that throws counts as a plain
// failure, without a message. Only an ad broken off early tells the player why.
TEST_F(AdTest, OutcomesOfAShowGiveOneCallbackAndTheirMessage) {
  struct Case {
    Answer show;
    int rewarded, failed;
    Strings commands;
  };
  const Case cases[] = {
      {Answer::Succeed, 1, 0, {}},
      {Answer::Fail, 0, 1, {}},
      {Answer::Incomplete, 0, 1, {"ShowMessage Please watch the ad completely"}},
      {Answer::Twice, 1, 0, {}},
      {Answer::Throw, 0, 1, {}},
  };
  Boot();
  for (const Case& c : cases) {
    provider->showAnswers = {c.show};
    ui->commands.clear();
    int rewarded = 0, failed = 0;
    ads->ShowRewardedAd(
        "bonus-level", [&] { ++rewarded; }, [&] { ++failed; });
    // Leaves time for a late or second answer to arrive before the counters are read.
    Seconds(0.5f);
    EXPECT_EQ(rewarded, c.rewarded) << static_cast<int>(c.show);
    EXPECT_EQ(failed, c.failed) << static_cast<int>(c.show);
    EXPECT_EQ(ui->commands, c.commands) << static_cast<int>(c.show);
  }
}

// Both requests are made while no ad is loaded, so the second finds the first still waiting. The
// first caller hears nothing at all, neither reward nor failure.
TEST_F(AdTest, ASecondRequestReplacesTheCallbacksOfTheFirst) {
  configure = [](FaultyAdProvider& p) { p.defaultLoad = Answer::Later; };
  Boot();
  Strings answers;
  ads->ShowRewardedAd("skip-level", [&] { answers.push_back("first"); });
  ads->ShowRewardedAd("skip-level", [&] { answers.push_back("second"); });
  provider->AnswerHeld();
  Seconds(0.2f);
  EXPECT_EQ(answers, Strings{"second"});
  // The wait overlay went up once and came down once.
  EXPECT_EQ(ui->commands, (Strings{"OnAdRequested", "OnAdRequestOver"}));
}

TEST_F(AdTest, AThousandRequestsToAFaultyProviderGetOneAnswerEachAndNoSlotStaysStuck) {
  Boot();
  // A fixed seed draws the same run of faults each time, so a failure at a given request can be
  // repeated.
  DRandom::R() = DRandom::Generator(1234);
  const Answer loads[] = {Answer::Succeed, Answer::Fail,  Answer::Never,
                          Answer::Twice,   Answer::Throw, Answer::Later};
  const Answer shows[] = {Answer::Succeed, Answer::Fail,  Answer::Incomplete, Answer::Twice,
                          Answer::Never,   Answer::Throw, Answer::Later};
  // Success and failure bump the same counter, so a request answered twice, or both ways, would
  // show as 2 and one never answered as 0. The callbacks capture i by value because an answer may
  // come after the loop has moved on.
  std::vector<int> answers(1000, 0);
  for (int i = 0; i < 1000; ++i) {
    provider->defaultLoad = loads[DRandom::Index(6)];
    provider->showAnswers = {shows[DRandom::Index(7)]};
    ads->ShowRewardedAd(
        "skip-level", [&answers, i] { ++answers[i]; }, [&answers, i] { ++answers[i]; });
    // The frame limit turns a request that never gets an answer into a failed check instead of an
    // endless loop.
    for (int frame = 0; frame < 2000 && answers[i] == 0; ++frame) {
      Step(1, kFrame);
      if (frame % 7 == 0) provider->AnswerHeld();  // late answers, some after a give-up
    }
    // Two more frames let a duplicate answer show up before the count is checked.
    Step(2, kFrame);
    ASSERT_EQ(answers[i], 1) << "request " << i;
  }
  // From here the provider behaves. Once the held answers are out, a full request timeout and two
  // load retries are enough for a slot left in any state to become ready.
  provider->defaultLoad = Answer::Succeed;
  provider->AnswerHeld();
  Seconds(AdManager::REWARDED_AD_LOAD_REQUEST_TIMEOUT +
          2 * AdManager::REWARDED_AD_LOAD_TRY_INTERVAL);
  EXPECT_TRUE(AllSlots(State::READY));
  EXPECT_FALSE(ads->IsRewardedAdRequestPending());
}

// One run of levels: each is initialised, started and played for 10.5 s of game-clock time,
// and the numbers of the levels whose change brought an interstitial are collected.
struct PacingCase {
  // Becomes the end of the test's name, where googletest takes only letters, digits and
  // underscores.
  const char* name;
  // Seconds that must pass between interstitials; with 0 each change from a played level brings
  // one.
  float interval;
  int bonusLevel;      // the level that is a bonus level, 0 for none
  int unstartedLevel;  // a level initialised twice, the first time without a start; 0 for none
  std::vector<int> shownAtLevels;
};
// googletest finds this by argument lookup and prints the name in its reports instead of the raw
// bytes of the struct.
void PrintTo(const PacingCase& c, std::ostream* os) {
  *os << c.name;
}

class InterstitialPacing : public AdTest, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(InterstitialPacing, OverTwentyPlayedLevelsByTheGameClock) {
  const PacingCase& c = GetParam();
  TestAdConfig config;
  config.interval = c.interval;
  Boot();
  std::vector<int> shown;
  for (int level = 1; level <= 20; ++level) {
    // Sets the fixture's flag ahead of Init. Levels count from 1, so a case with 0 never has a
    // bonus level.
    bonusLevel = level == c.bonusLevel;
    if (level == c.unstartedLevel) {
      // The previous level was played: this Init brings its interstitial; the second Init,
      // with no Start since, must not bring another.
      Raise(Events::Core::Init());
      Seconds(2);
    }
    // Counted after the extra Init above, so the interstitial that one brings is not credited to
    // this level; that is why level 5 is absent from the RestartBeforeAStart list.
    int before = provider->Count("show interstitial");
    Raise(Events::Core::Init());
    Raise(Events::Progression::Start());
    // Three levels take 31.5 s, just past a 30 s interval, while two take only 21 s. The first
    // interstitial therefore comes at level 4, then at 7, 10 and so on. When level 7 is a bonus
    // level its interstitial moves to level 8, and the count of three starts again from there: 11,
    // 14, 17, 20.
    Seconds(10.5f);
    if (provider->Count("show interstitial") > before) shown.push_back(level);
  }
  EXPECT_EQ(shown, c.shownAtLevels);
}

INSTANTIATE_TEST_SUITE_P(
    Ads, InterstitialPacing,
    ::testing::Values(
        PacingCase{"GameInterval",
                   0,
                   0,
                   0,
                   {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        PacingCase{"ThirtySeconds", 30, 0, 0, {4, 7, 10, 13, 16, 19}},
        PacingCase{"ThirtySecondsWithABonusLevel", 30, 7, 0, {4, 8, 11, 14, 17, 20}},
        PacingCase{"RestartBeforeAStart",
                   0,
                   0,
                   5,
                   {2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdTest, ARewardedAdRestartsTheInterstitialInterval) {
  TestAdConfig config;
  config.interval = 30;
  Boot();
  Raise(Events::Core::Init());  // the first level: the interval starts
  Raise(Events::Progression::Start());
  Seconds(20);
  ads->ShowRewardedAd("level-reward-multiplier", [] {});
  Seconds(20);  // 40 s since the first Init, 20 since the rewarded ad
  Raise(Events::Core::Init());
  Seconds(1);
  EXPECT_EQ(provider->Count("show interstitial"), 0);
  // 20 s after the rewarded ad plus the last second; counted from the first Init it would be 41
  // and the interstitial would have been due.
  EXPECT_NEAR(ads->GetTimeSinceLastInterstitial(), 21, 0.2f);
}

class VideoPeriod : public AdTest, public ::testing::WithParamInterface<int> {};

// With a period of 2 the first interstitial is already a video and the kinds then alternate. Zero
// and negative periods must not break the choice: each one is a video.
TEST_P(VideoPeriod, PicksTheVideoZoneEveryPeriodAndEveryTimeWithoutAPeriod) {
  const int period = GetParam();
  configure = [](FaultyAdProvider& p) { p.multipleZones = true; };
  Boot();
  AdManager::interstitialAdVideoInterval = period;
  Strings zones;
  for (int i = 0; i < 4; ++i) {
    ads->ShowIntersitialAd();
    // Outlasts the load retry interval by a second, so each request has settled before its zone is
    // noted.
    Seconds(AdManager::INTERSTITIAL_AD_LOAD_TRY_INTERVAL + 1);
    zones.push_back(ads->currentInterstitialAdZone);
  }
  Strings expected = period == 2 ? Strings{"interstitial-video", "interstitial",
                                           "interstitial-video", "interstitial"}
                                 : Strings(4, "interstitial-video");
  EXPECT_EQ(zones, expected);
}

INSTANTIATE_TEST_SUITE_P(Ads, VideoPeriod, ::testing::Values(2, 0, -3),
                         [](const testing::TestParamInfo<int>& info) {
                           // A minus sign is not allowed in a test name, so -3 is spelled
                           // "Negative3".
                           const int period = info.param;
                           return period > 0    ? "Every" + std::to_string(period)
                                  : period == 0 ? std::string("Zero")
                                                : "Negative" + std::to_string(-period);
                         });

TEST_F(AdTest, AdsSwitchedOffKeepTheSlotsLoadingButRequestNothingElse) {
  appConfig.ads = false;
  Boot();
  Seconds(12);
  EXPECT_TRUE(AllSlots(State::READY));
  // The slots are loaded, yet the manager reports no ad to its callers: the switch is applied on
  // top of the slot states.
  EXPECT_FALSE(ads->IsRewardedAdReady());
  EXPECT_EQ(provider->Count("load interstitial"), 0);
  EXPECT_EQ(provider->Count("show banner"), 0);
}

TEST_F(AdTest, ALessAggressiveProviderGetsNoInterstitialAndItsBannerOnlyAfterTheDelay) {
  configure = [](FaultyAdProvider& p) { p.aggressive = false; };
  Boot();
  Seconds(170);
  EXPECT_EQ(provider->Count("load interstitial"), 0);
  EXPECT_EQ(provider->Count("show banner"), 0);
  // The two checks place the banner's delay between 170 and 190 s after start-up.
  Seconds(20);
  EXPECT_EQ(provider->Count("show banner"), 1);
  EXPECT_TRUE(ads->bannerAdVisible);
}

struct BannerCase {
  const char* name;
  int increment;
  Strings log;  // what the manager logs at level initialisations 1 to 4
};
void PrintTo(const BannerCase& c, std::ostream* os) {
  *os << c.name;
}

class CrossPromotionBanner : public AdTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(CrossPromotionBanner, MakesWayOnCrossPromotionLevelsOnGooglePlay) {
  appConfig.targetStore = App::Store::GOOGLE_PLAY;
  appConfig.crossPromotionLevelIncrement = GetParam().increment;
  Boot();
  Strings seen;
  for (int level = 1; level <= 4; ++level) {
    // Cleared for each level, so an empty entry means the manager logged nothing there, not that
    // the banner is hidden.
    log.Clear();
    Raise(Events::Core::Init());
    Seconds(6);
    Strings lines = log.Messages(engine::LogLevel::Log);
    seen.push_back(lines.empty() ? "" : lines.front());
  }
  EXPECT_EQ(seen, GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(
    Ads, CrossPromotionBanner,
    ::testing::Values(BannerCase{"EveryOther", 2, {"", "Hide", "Show", "Hide"}},
                      BannerCase{"Every", 1, {"Hide", "", "", ""}},
                      // no increment: no cross-promotion level at all
                      BannerCase{"None", 0, {"", "", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

struct KillSwitchCase {
  const char* name;
  std::string adMax;
  bool providerAllows, consoleToggled, quits;
};
void PrintTo(const KillSwitchCase& c, std::ostream* os) {
  *os << c.name;
}

class KillSwitch : public AdTest, public ::testing::WithParamInterface<KillSwitchCase> {};

// Quitting needs all three: the value "unlimited", a provider that allows it and a switch not
// turned off from the console. Each refusing case breaks just one of them.
TEST_P(KillSwitch, QuitsOnlyOnUnlimitedWithTheSwitchEnabled) {
  const KillSwitchCase& c = GetParam();
  configure = [&](FaultyAdProvider& p) { p.killSwitch = c.providerAllows; };
  Boot();
  analytics->adMax = c.adMax;
  // The command flips the switch, and must run before the event below, which is when the manager
  // decides.
  if (c.consoleToggled) {
    EXPECT_EQ(engine::CommandRegistry::Run("ads.killswitch").message, "kill switch off");
  }
  Raise(Events::Analytics::RemoteConfigReceived());
  EXPECT_EQ(engine::Runtime::current().quitRequested(), c.quits);
}

INSTANTIATE_TEST_SUITE_P(
    Ads, KillSwitch,
    ::testing::Values(KillSwitchCase{"Unlimited", "unlimited", true, false, true},
                      KillSwitchCase{"OtherValue", "5", true, false, false},
                      KillSwitchCase{"NoValue", "", true, false, false},
                      KillSwitchCase{"ProviderRefuses", "unlimited", false, false, false},
                      KillSwitchCase{"ConsoleOff", "unlimited", true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// No time is stepped after Boot: each command has its ad's outcome by the time Run returns, and
// the interstitial appears without a level change.
TEST_F(AdTest, ConsoleCommandsShowARewardedAdAndForceAnInterstitial) {
  Boot();
  auto rewarded = engine::CommandRegistry::Run("ads.rewarded skip-level");
  EXPECT_TRUE(rewarded.ok);
  EXPECT_EQ(rewarded.message, "rewarded ad skip-level: rewarded");
  EXPECT_EQ(Events("Monetization:RewardedAd:SkipLevel:Finish"), 1);
  auto interstitial = engine::CommandRegistry::Run("ads.interstitial");
  EXPECT_EQ(interstitial.message, "interstitial shown");
  EXPECT_EQ(provider->Count("show interstitial"), 1);
}

}  // namespace
