/*
 * Builds a small start-up scene in which an AdManager runs against a scripted provider, with its
 * effects kept as plain strings to compare. The AdTest constructor creates the managers, the
 * analytics recorder and the UI; Boot then adds the provider and the ad manager and runs the
 * loading queue to its end. Anything the manager reads at start-up, such as appConfig or
 * configure, must therefore be set before Boot. Afterwards a test steps time with Seconds and
 * reads the provider's calls, the UI commands and the analytics events.
 */
#pragma once
// The ad manager among the start-up managers it talks to, with a scriptable provider that can
// misbehave in every way the contract forbids, a UI manager that records the named commands,
// and an analytics service that records the design events.
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/RuntimeFixture.h"
#include "core/App.h"
#include "core/AppConfig.h"
#include "core/EventManager.h"
#include "core/GameTime.h"
#include "core/MessageManager.h"
#include "core/ResourceManager.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/ui/UiRoot.h"
#include "monetization/AdConfigBase.h"
#include "monetization/AdManager.h"
#include "monetization/AdProviderInterfaceBase.h"
#include "ui/framework/UiManagerBase.h"

namespace ads_test {

// How the provider answers a load or a show.
enum class Answer {
  Succeed,     // loads: loaded; shows: reward
  Fail,        // failed (loads with TRY_LATER)
  Incomplete,  // shows only: watched in part
  Twice,       // succeeds, then fails
  Never,       // keeps the callbacks and never calls them
  Throw,       // throws from the call
  Later,       // keeps the callbacks; AnswerHeld succeeds them later
};

// Each load or show is logged first and answered second, so a call that throws still appears in
// calls. Answers are given inside the call unless the script says Never, Throw or Later.
class FaultyAdProvider : public AdProviderInterfaceBase {
  ENGINE_COMPONENT(FaultyAdProvider)
 public:
  // Answers to use, one per call, taken from the front; the default when they run out.
  std::deque<Answer> loadAnswers, showAnswers;
  Answer defaultLoad = Answer::Succeed, defaultShow = Answer::Succeed;
  bool aggressive = true, multipleZones = false, manualBannerRefresh = false;
  bool killSwitch = true;

  std::vector<std::string> calls;  // "load rewarded-1", "show skip-level rewarded-2", ...
  // Answers postponed by Later, for loads and shows alike, in the order the calls came.
  std::vector<std::function<void()>> held;

  // The list is moved out before it is run, because an answer may make the manager load again and
  // so add to held. Such a new entry waits for the next AnswerHeld instead of disturbing this
  // loop.
  void AnswerHeld() {
    auto answers = std::move(held);
    held.clear();
    for (auto& answer : answers) answer();
  }
  // Searching backwards from position 0 matches only at the start of the string. The prefix "show
  // interstitial" therefore also counts "show interstitial-video".
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }

  void LoadRewardedAd(const std::string& zone, LoadedCallback ok, FailedCallback fail) override {
    calls.push_back("load " + zone);
    Load(zone, std::move(ok), std::move(fail));
  }
  void LoadInterstitialAd(const std::string& zone, LoadedCallback ok,
                          FailedCallback fail) override {
    calls.push_back("load " + zone);
    Load(zone, std::move(ok), std::move(fail));
  }
  void ShowRewardedAd(const std::string& zone, const std::string& slot, ZoneCallback reward,
                      ZoneCallback failure, ZoneCallback incomplete, AdHandle) override {
    calls.push_back("show " + zone + " " + slot);
    switch (Next(showAnswers, defaultShow)) {
      case Answer::Succeed:
        return reward(zone);
      case Answer::Fail:
        return failure(zone);
      case Answer::Incomplete:
        return incomplete(zone);
      case Answer::Twice:
        // The comma runs both callbacks in order, so the failure arrives after the reward has been
        // given.
        return reward(zone), failure(zone);
      case Answer::Never:
        return;
      case Answer::Throw:
        throw std::runtime_error("show failed");
      case Answer::Later:
        // The callback and the zone are captured by value, since the parameters are gone by the
        // time AnswerHeld runs this.
        held.push_back([reward, zone] { reward(zone); });
        return;
    }
  }
  // No callback exists here, so an interstitial is only logged.
  void ShowInterstitialAd(const std::string& zone, AdHandle) override {
    calls.push_back("show " + zone);
  }
  void ShowBannerAd(const std::string& zone, ZoneCallback ok, FailedCallback) override {
    calls.push_back("show " + zone);
    ok(zone);
  }
  void HideBannerAd(const std::string& zone) override { calls.push_back("hide " + zone); }
  std::string GetZoneId(const std::string&) override { return AdManager::AD_ZONE_ID_UNDEFINED; }
  bool HasMultipleInterstitialZones() override { return multipleZones; }
  bool IsAggressive() override { return aggressive; }
  bool IsKillSwitchEnabled() override { return killSwitch; }
  bool RequiresManualBannerRefresh() override { return manualBannerRefresh; }

 private:
  // Scripted answers are used up one per call. With {Fail} and a fallback of Succeed, the first
  // call fails and later ones succeed.
  static Answer Next(std::deque<Answer>& answers, Answer fallback) {
    if (answers.empty()) return fallback;
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  void Load(const std::string& zone, LoadedCallback ok, FailedCallback fail) {
    switch (Next(loadAnswers, defaultLoad)) {
      case Answer::Succeed:
      // A load cannot be watched in part, so Incomplete counts as a success here.
      case Answer::Incomplete:
        // The handle is an arbitrary non-null object; Twice and Later pass null, so tests cover
        // both kinds.
        return ok(zone, std::make_shared<int>(1));
      case Answer::Fail:
        return fail(zone, AdError::TRY_LATER);
      case Answer::Twice:
        return ok(zone, nullptr), fail(zone, AdError::TRY_LATER);
      case Answer::Never:
        return;
      case Answer::Throw:
        throw std::runtime_error("load failed");
      case Answer::Later:
        held.push_back([ok, zone] { ok(zone, nullptr); });
        return;
    }
  }
};

// Records the named commands the ad manager runs.
class RecordingUi : public UiManagerBase {
  ENGINE_COMPONENT(RecordingUi)
 public:
  std::vector<std::string> commands;

 protected:
  void Init() override {
    AddCommand("OnAdRequested", "", [this] { commands.push_back("OnAdRequested"); });
    AddCommand("OnAdRequestOver", "", [this] { commands.push_back("OnAdRequestOver"); });
    AddCommand<std::string>(
        "ShowMessage", "", [this](std::string text) { commands.push_back("ShowMessage " + text); });
  }
};

// Writes into a vector owned by the fixture, which must outlive the installed service. The
// fixture's destructor uninstalls the service before its members are destroyed.
class RecordingAnalytics : public engine::NullAnalyticsService {
 public:
  std::vector<std::string>* events;
  explicit RecordingAnalytics(std::vector<std::string>* out) : events(out) {}
  void DesignEvent(const std::string& name, float) override { events->push_back(name); }
  // Just "ad_max" can be overridden, and an empty adMax counts as not set, so the caller's
  // fallback comes back.
  std::string GetRemoteConfig(const std::string& key, const std::string& fallback) const override {
    return key == "ad_max" && !adMax.empty() ? adMax : fallback;
  }
  std::string adMax;
};

class TestAdConfig : public AdConfigBase {
 public:
  float interval = 0;
  float GetInterstitialAdInterval() const override { return interval; }
};

class AdTest : public testing_support::RuntimeTest {
 protected:
  // Frames of exactly the game clock's largest step, so game-clock and engine real time agree.
  static constexpr float kFrame = GameTime::MAX_DELTA_TIME;

  AdTest() {
    // The clock, the video interval, the configuration pointer and the command registry are static
    // and outlive a test, so they are put back to a known state here.
    GameTime::Reset();
    AdManager::interstitialAdVideoInterval = AdManager::DEFAULT_INTERSTITIAL_AD_VIDEO_INTERVAL;
    App::currentConfig = &appConfig;
    auto recorder = std::make_unique<RecordingAnalytics>(&analyticsEvents);
    // The raw pointer is taken before ownership moves to the service; it stays usable until the
    // destructor installs nullptr.
    analytics = recorder.get();
    engine::AnalyticsService::Install(std::move(recorder));
    engine::CommandRegistry::Clear();
    managers = engine::GameObject::Create("Managers");
    managers->AddComponent<EventManager>();
    messages = managers->AddComponent<MessageManager>();
    managers->AddComponent<ResourceManager>();
    managers->AddComponent<GameTime>();
    messages->Listen("IsBonusLevel", [this] { return bonusLevel; });
    engine::GameObject* uiObject = engine::GameObject::Create("UI");
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::UiRoot>();
    canvas->transform().SetParent(&uiObject->transform());
    ui = uiObject->AddComponent<RecordingUi>();
  }
  // The body runs before the members are destroyed, so the static pointer to appConfig and the
  // recorder's pointer to analyticsEvents are dropped while both still exist.
  ~AdTest() override {
    App::currentConfig = nullptr;
    engine::AnalyticsService::Install(nullptr);
    engine::CommandRegistry::Clear();
  }

  // Makes the provider and the manager and runs the start-up loading queue.
  void Boot() {
    engine::GameObject* object = engine::GameObject::Create("Ads");
    provider = object->AddComponent<FaultyAdProvider>();
    // Runs before the ad manager is created, so even its first loads get the configured answers.
    configure(*provider);
    ads = object->AddComponent<AdManager>();
    Step(1, kFrame);
    ResourceManager::instance->ProcessLoadingQueue();
    // Bounded at 100 frames, so a queue that never finishes fails the assertion below instead of
    // hanging the test.
    for (int i = 0; i < 100 && !ResourceManager::instance->IsLoadingDone(); ++i) Step(1, kFrame);
    ASSERT_TRUE(ResourceManager::instance->IsLoadingDone());
  }
  // Adding 0.5 rounds to the nearest whole number of frames, where a plain cast would cut a frame
  // off.
  void Seconds(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }
  static void Raise(const auto& event) { EventManager::instance->Call(event); }
  int Events(const std::string& name) const {
    int n = 0;
    for (const auto& e : analyticsEvents) n += e == name;
    return n;
  }
  using State = AdManager::RewardedAdZoneState::State;
  // The size check at the end keeps a missing or empty slot map from passing as all in the given
  // state.
  bool AllSlots(State state) const {
    for (const auto& [slot, zone] : ads->rewardedAdZoneStates) {
      if (zone.state != state) return false;
    }
    return ads->rewardedAdZoneStates.size() == AdManager::REWARDED_ZONE_COUNT;
  }

  AppConfig appConfig;
  std::vector<std::string> analyticsEvents;
  RecordingAnalytics* analytics = nullptr;
  engine::GameObject* managers = nullptr;
  MessageManager* messages = nullptr;
  RecordingUi* ui = nullptr;
  bool bonusLevel = false;
  std::function<void(FaultyAdProvider&)> configure = [](FaultyAdProvider&) {};
  FaultyAdProvider* provider = nullptr;
  AdManager* ads = nullptr;
};

}  // namespace ads_test
