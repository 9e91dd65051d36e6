/*
 * Translates game events into calls on the analytics service. Start hooks callbacks into the
 * session and preference reporters, queues the service's initialization as a loading step and
 * listens to the level events; OnDestroy undoes the hooks. Level events share currentLevelId, set
 * when a level is set up or started and read again when it is won or lost. Design events take
 * another path: their parts are joined with colons into one name, which ends in SendDesignEvent.
 */
#include "analytics/Analytics.h"

#include "analytics/AnalyticsExtensionsBase.h"
#include "analytics/SessionAnalytics.h"
#include "core/EventManager.h"
#include "core/ResourceManager.h"
#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/LocalClock.h"
#include "persistence/Preferences.h"
#include "persistence/SessionManager.h"

using engine::AnalyticsService;

// The two session callbacks are set before the development build check, so they are in place in
// either case. The loading step, the level listeners and the preference callbacks are registered
// only when the check lets them through.
void Analytics::Start() {
  SessionManager::reporter.onSessionStart = [](int sessionNum) {
    SessionAnalytics::OnSessionTime(engine::LocalClock::NowLocal().hour);
    SessionAnalytics::OnSessionStart(sessionNum);
  };
  SessionManager::reporter.onLevelStart = [](int sessionNum) {
    SessionAnalytics::OnSessionLevel(sessionNum);
  };
  if (developmentBuildOnDevice) return;
  ResourceManager::instance->AddToLoadingQueue([] { Init(); }, LOADING_STEP_NAME, true);
  namespace Progression = Events::Progression;
  EventManager& events = *EventManager::instance;
  // The level is named when it is set up: by a Win's turn the level manager may have moved on.
  events.AddListener<Events::Core::Init>(this, [] { currentLevelId = FindCurrentLevelId(); });
  // The handlers are static and capture nothing; this is passed only as the owner under which
  // OnDestroy removes the listeners.
  events.AddListener<Progression::Start>(this, [] { OnStart(); });
  events.AddListener<Progression::Fail>(this, [] { OnFail(); });
  events.AddListener<Progression::Win>(this, [] { OnWin(); });
  // Switches and values arrive through separate callbacks, but both end as
  // "Preferences:name:value", a switch with "On" or "Off" as its value.
  Preferences::reporter.onSwitch = [](const std::string& preference, bool on) {
    OnPreferenceChange(preference, on);
  };
  Preferences::reporter.onValue = [](const std::string& preference, const std::string& value) {
    OnPreferenceChange(preference, value);
  };
}

void Analytics::OnDestroy() {
  // The event manager may already be gone when the scene is torn down, hence the check. The
  // reporters are then reset to their default state, so they no longer call in here.
  if (EventManager::instance) EventManager::instance->RemoveListeners(this);
  Preferences::reporter = {};
  SessionManager::reporter = {};
}

// Called from the loading queue rather than directly in Start, so the service starts when its
// loading step runs.
void Analytics::Init() {
  AnalyticsService::Get().Initialize();
}

// The SendCustomEvent overloads and AddScreenTime all meet here, the former with their whole
// number turned into a float.
void Analytics::SendDesignEvent(const std::string& name, float value) {
  AnalyticsService::Get().DesignEvent(name, value);
}

void Analytics::SendCustomEvent(const std::string& d1, int value) {
  SendDesignEvent(d1, static_cast<float>(value));
}

void Analytics::SendCustomEvent(const std::string& d1, const std::string& d2, int value) {
  SendCustomEvent(d1 + ":" + d2, value);
}

// The longer overloads join their parts and pass the result to the one-part overload: "GUI",
// "Button" and "Play" with 1 become "GUI:Button:Play" with value 1. A colon inside a part would
// add a level to the name.
void Analytics::SendCustomEvent(const std::string& d1, const std::string& d2, const std::string& d3,
                                int value) {
  SendCustomEvent(d1 + ":" + d2 + ":" + d3, value);
}

void Analytics::SendCustomEvent(const std::string& d1, const std::string& d2, const std::string& d3,
                                const std::string& d4, int value) {
  SendCustomEvent(d1 + ":" + d2 + ":" + d3 + ":" + d4, value);
}

void Analytics::OnButtonPressed(const std::string& name) {
  SendCustomEvent("GUI", "Button", name, 1);
}

// Joins the name itself because SendCustomEvent takes a whole number: a time of 2.5 would be cut
// to 2.
void Analytics::AddScreenTime(const std::string& name, float time) {
  SendDesignEvent("GUI:ScreenTime:" + name, time);
}

void Analytics::OnShare() {
  SendCustomEvent("Social", "Share", 1);
}

void Analytics::OnInstagram() {
  SendCustomEvent("Social", "Instagram", 1);
}

void Analytics::OnPreferenceChange(const std::string& preference, bool on) {
  OnPreferenceChange(preference, std::string(on ? "On" : "Off"));
}

void Analytics::OnPreferenceChange(const std::string& preference, const std::string& value) {
  SendCustomEvent("Preferences", preference, value, 1);
}

// The explicit std::string is essential: passing value as it is would choose this same overload
// again and recurse without end.
void Analytics::OnPreferenceChange(const std::string& preference, const char* value) {
  OnPreferenceChange(preference, std::string(value));
}

// The zone comes before the stage, so the stages of one zone share a prefix, as in
// "Monetization:RewardedAd:Shop:Load".
void Analytics::SendRewardedAdEvent(const std::string& zone, const char* stage) {
  SendCustomEvent("Monetization", "RewardedAd", zone, stage, 1);
}

void Analytics::OnRewardedAdRequest(const std::string& zone) {
  SendRewardedAdEvent(zone, "Request");
}

void Analytics::OnRewardedAdLoad(const std::string& zone) {
  SendRewardedAdEvent(zone, "Load");
}

void Analytics::OnRewardedAdStart(const std::string& zone) {
  SendRewardedAdEvent(zone, "Start");
}

void Analytics::OnRewardedAdFinish(const std::string& zone) {
  SendRewardedAdEvent(zone, "Finish");
}

// Interstitials carry no zone, so their names have three parts where rewarded ads have four.
void Analytics::OnInterstitialAdRequest() {
  SendCustomEvent("Monetization", "InterstitialAd", "Request", 1);
}

void Analytics::OnInterstitialAdLoad() {
  SendCustomEvent("Monetization", "InterstitialAd", "Load", 1);
}

void Analytics::OnInterstitialAdStart() {
  SendCustomEvent("Monetization", "InterstitialAd", "Start", 1);
}

void Analytics::OnError(const std::string& message) {
  AnalyticsService::Get().ErrorEvent(engine::ErrorSeverity::Error, message);
}

// These texts are the item ids the service receives, so changing one splits the figures of that
// source. A new source needs a case here, or OnEarnGems drops its gems from the reports.
const char* Analytics::GetItemId(GemSource source) {
  switch (source) {
    case GemSource::LEVEL_REWARD:
      return "LevelReward";
    case GemSource::CHALLENGE_REWARD:
      return "ChallengeReward";
    case GemSource::BONUS:
      return "Bonus";
    case GemSource::BONUS_AD:
      return "BonusAd";
    case GemSource::AD:
      return "Ad";
    case GemSource::CHEST:
      return "Chest";
    case GemSource::SOCIAL:
      return "Social";
    case GemSource::ROULETTE:
      return "Roulette";
  }
  return nullptr;
}

// The direction is told by the flow, Source here and Sink in OnSpendGems; the amount is passed on
// with its sign unchanged.
void Analytics::OnEarnGems(int amount, GemSource source) {
  const char* itemId = GetItemId(source);
  if (!itemId) return;
  AnalyticsService::Get().ResourceEvent(engine::ResourceFlow::Source, GEM_CURRENCY,
                                        static_cast<float>(amount), GEM_ITEM_TYPE, itemId);
}

void Analytics::OnSpendGems(int amount, GemSink sink) {
  // Only skins have an item id so far; a new sink needs its own text here before it is reported.
  if (sink != GemSink::SKIN) return;
  AnalyticsService::Get().ResourceEvent(engine::ResourceFlow::Sink, GEM_CURRENCY,
                                        static_cast<float>(amount), GEM_ITEM_TYPE, "Skin");
}

std::string Analytics::FindCurrentLevelId() {
  return AnalyticsExtensionsBase::instance ? AnalyticsExtensionsBase::instance->GetCurrentLevelId()
                                           : std::string();
}

// Looks the level up afresh and overwrites the previous id, which neither OnWin nor OnFail clears.
// Storing it lets the end of the level be reported under the same id as its start.
void Analytics::OnStart() {
  currentLevelId = FindCurrentLevelId();
  AnalyticsService::Get().ProgressionEvent(engine::ProgressionStatus::Start, currentLevelId);
}

void Analytics::OnWin() {
  // Looks the id up only if none is stored. Asking every time could name the next level, because
  // the level manager may already have advanced.
  if (currentLevelId.empty()) currentLevelId = FindCurrentLevelId();
  AnalyticsService::Get().ProgressionEvent(engine::ProgressionStatus::Complete, currentLevelId);
}

void Analytics::OnFail() {
  if (currentLevelId.empty()) currentLevelId = FindCurrentLevelId();
  AnalyticsService::Get().ProgressionEvent(engine::ProgressionStatus::Fail, currentLevelId);
}

ENGINE_REGISTER_COMPONENT(Analytics)
