/*
 * Runs ads as coroutines over shared state flags: upkeep loops started in Init load the rewarded
 * slots, the interstitial and the banner, and the show routines use up what was loaded. Provider
 * answers arrive in lambdas that carry a serial number, and one whose serial is no longer current
 * changes nothing. Init runs as a loading step and needs EventManager::instance to exist by then.
 * After that, game events drive the rest: a scene start may show an interstitial and adjusts the
 * banner, and received remote configuration may end the game.
 */
#include "monetization/AdManager.h"

// Sections: start-up · rewarded slots · rewarded requests · interstitials · banner ·
// level flow and kill switch · console · helpers.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ostream>
#include <vector>

#include "analytics/Analytics.h"
#include "core/App.h"
#include "core/EventManager.h"
#include "core/GameTime.h"
#include "core/MessageManager.h"
#include "core/ResourceManager.h"
#include "core/Singleton.h"
#include "core/UiCommands.h"
#include "core/events/AnalyticsEvents.h"
#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/TraceLine.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/CommandRegistry.h"
#include "monetization/AdConfig.h"
#include "monetization/AdZone.h"
#include "progression/OfferManager.h"
#include "utils/DRandom.h"

using engine::Log;
using engine::NextFrame;
using engine::Routine;
using engine::WaitForSecondsRealtime;
using State = AdManager::RewardedAdZoneState::State;

namespace {
constexpr const char* kCommandNamespace = "ads";

// Looked up anew at each use and null when no provider is registered, so callers check it or go
// through CallProvider.
AdProviderInterfaceBase* Provider() {
  return AdProviderInterfaceBase::instance;
}
}  // namespace

// --- start-up --------------------------------------------------------------------------------

void AdManager::Reflect(engine::Fields<AdManager>& f) {
  f.Add("config", &AdManager::config);
}

void AdManager::Awake() {
  Singleton::SetInstance(this, instance);
}

// Only queues the work; no slot, listener or console command exists until the loading queue runs
// Init.
void AdManager::Start() {
  ResourceManager::instance->AddToLoadingQueue([this] { Init(); }, LOADING_STEP_NAME);
}

// Clears the pointer only if it is still this object, so a manager that has since taken over stays
// registered.
void AdManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void AdManager::Init() {
  AdZone::Add(INTERSTITIAL_ZONE);
  AdProviderInterfaceBase* provider = Provider();
  if (provider && provider->HasMultipleInterstitialZones()) AdZone::Add(INTERSTITIAL_VIDEO_ZONE);
  AdZone::Add(BANNER_ZONE);
  // All slots are filled in as IDLE before the first upkeep routine starts, because that routine
  // works on the map at once.
  rewardedAdZoneStates.clear();
  for (int i = 1; i <= REWARDED_ZONE_COUNT; ++i) rewardedAdZoneStates[RewardedSlotName(i)] = {};
  // Each upkeep routine's first pass runs at once: the first loads reach the provider before
  // its Init, as providers expect.
  for (int i = 1; i <= REWARDED_ZONE_COUNT; ++i)
    StartRoutine(UpdateRewardedAdZone(RewardedSlotName(i)));

  if (AdConfigBase::instance)
    interstitialAdInterval = AdConfigBase::instance->GetInterstitialAdInterval();
  // Without a config the static default of 2 stays in force.
  if (config) interstitialAdVideoInterval = config->interstitialAdVideoInterval;
  CallProvider("Init", [](AdProviderInterfaceBase& p) { p.Init(); });
  // Started after the settings are read: the interstitial routine picks its first zone from
  // interstitialAdVideoInterval in its first pass.
  StartRoutine(UpdateInterstitialAds());
  StartRoutine(UpdateBannerAds());

  EventManager& events = *EventManager::instance;
  events.AddListener<Events::Core::Init>(this, [this] { OnGameSceneStart(); });
  events.AddListener<Events::Progression::Start>(this, [this] { OnGameStart(); });
  events.AddListener<Events::Analytics::RemoteConfigReceived>(this,
                                                              [this] { OnRemoteConfigReceived(); });
  RegisterCommands();
}

std::string AdManager::RewardedSlotName(int number) {
  return REWARDED_ZONE_PREFIX + std::to_string(number);
}

// --- rewarded slots --------------------------------------------------------------------------

Routine AdManager::UpdateRewardedAdZone(std::string slot) {
  for (;;) {
    // Caught inside the loop, so one failed pass costs one interval; an exception leaving the
    // coroutine would end this slot's upkeep for good.
    try {
      UpdateRewardedAdZoneInternal(slot);
    } catch (const std::exception& e) {
      Log::Warning(std::string("Rewarded slot upkeep failed: ") + e.what(), this);
    }
    co_await WaitForSecondsRealtime{REWARDED_AD_LOAD_TRY_INTERVAL};
  }
}

// One upkeep step: a READY slot is left alone, an IDLE one is loaded, and a LOADING one is given
// up after 20 s. With passes about every 5.5 s, a load begun at 0 s survives the checks at 5.5, 11
// and 16.5 s and is replaced at about 22 s.
void AdManager::UpdateRewardedAdZoneInternal(const std::string& slot) {
  RewardedAdZoneState& zone = rewardedAdZoneStates[slot];
  if (zone.state == State::READY) return;
  if (zone.state == State::LOADING) {
    if (Now() - zone.loadStartTime <= REWARDED_AD_LOAD_REQUEST_TIMEOUT) return;
    zone.state = State::IDLE;  // abandoned: its answer, should it still come, is ignored
  }
  LoadRewardedAd(slot);
}

// Starts a new load and makes any earlier one for the slot stale by raising its serial. If the
// provider throws, the slot stays LOADING until the upkeep timeout frees it.
void AdManager::LoadRewardedAd(const std::string& slot) {
  // Request and Load events carry the slot name (rewarded-1), while Start carries the public zone
  // name the screen passed in.
  Report(Analytics::OnRewardedAdRequest, slot, "Request");
  RewardedAdZoneState& zone = rewardedAdZoneStates[slot];
  // The slot is consistent before the call: the provider may answer inside it.
  zone.state = State::LOADING;
  zone.loadStartTime = Now();
  zone.loadedAdHandle.reset();
  const int serial = ++zone.loadSerial;
  // Finds the slot by name at answer time instead of keeping a pointer, since Init can rebuild the
  // map. Requiring LOADING as well as the serial drops a second answer to the same load: after a
  // success the state is READY, after a failure IDLE.
  auto current = [this, serial](const std::string& name) -> RewardedAdZoneState* {
    auto it = rewardedAdZoneStates.find(name);
    bool live = it != rewardedAdZoneStates.end() && it->second.loadSerial == serial &&
                it->second.state == State::LOADING;
    return live ? &it->second : nullptr;
  };
  auto loaded = [this, slot, current](const std::string&, AdHandle handle) {
    RewardedAdZoneState* zone = current(slot);
    if (!zone) return;
    zone->state = State::READY;
    zone->loadedAdHandle = std::move(handle);
    Report(Analytics::OnRewardedAdLoad, slot, "Load");
  };
  auto failed = [slot, current](const std::string&, AdError) {
    if (RewardedAdZoneState* zone = current(slot)) zone->state = State::IDLE;
  };
  CallProvider("LoadRewardedAd",
               [&](AdProviderInterfaceBase& p) { p.LoadRewardedAd(slot, loaded, failed); });
}

// Picks at random among the READY slots. With none ready it returns the "undefined" name, which
// matches no map entry; the show routine relies on that to skip the slot handling.
std::string AdManager::ChooseRewardedSlot() const {
  std::vector<std::string> ready;
  for (const auto& [slot, zone] : rewardedAdZoneStates) {
    if (zone.state == State::READY) ready.push_back(slot);
  }
  if (ready.empty()) return AD_ZONE_ID_UNDEFINED;
  return ready[static_cast<std::size_t>(DRandom::Index(static_cast<int>(ready.size())))];
}

// True also when no slot is READY but the provider accepts a waiting user, so a caller must not
// assume that ChooseRewardedSlot will find one.
bool AdManager::IsRewardedAdReady() const {
  if (!AreAdsEnabled()) return false;
  AdProviderInterfaceBase* provider = Provider();
  if (provider && provider->IsUserWaitingForRewardedAdOk()) return true;
  for (const auto& [slot, zone] : rewardedAdZoneStates) {
    if (zone.state == State::READY) return true;
  }
  return false;
}

// --- rewarded requests -----------------------------------------------------------------------

void AdManager::ShowRewardedAd(const std::string& zoneName, Callback success, Callback failure) {
  // The pending flag and both callbacks are set before the routine starts, because that routine
  // may reach the provider, and be answered, before StartRoutine returns. The callbacks of a
  // replaced request are dropped without being run.
  Report(Analytics::OnRewardedAdStart, zoneName, "Start");
  rewardedAdSuccessCallback = std::move(success);
  rewardedAdFailureCallback = std::move(failure);
  rewardedAdRequestPending_ = true;
  // A request still waiting for a ready ad notices the new serial and ends quietly.
  StartRoutine(ShowRewardedAdInternal(zoneName, ++rewardedAdRequest_));
}

// Waits up to 3 s for an ad, hands it to the provider, then reloads the slot used. The request
// number travels with every callback, so an answer to an older request cannot settle a newer one.
Routine AdManager::ShowRewardedAdInternal(std::string zoneName, int request) {
  // The waiting flag belongs to the manager, not to one request. When a second request replaces a
  // waiting one, it finds the flag set, does not run "OnAdRequested" again, and later closes the
  // wait itself, with its own fresh 3 s.
  if (!IsRewardedAdReady() && !rewardedAdUserWaiting_) {
    rewardedAdUserWaiting_ = true;
    RunUiCommand("OnAdRequested");
  }
  const float start = Now();
  for (;;) {
    if (request != rewardedAdRequest_) co_return;  // replaced; the newer request carries on
    if (IsRewardedAdReady()) break;
    if (Now() - start >= REWARDED_AD_LOAD_USER_TIMEOUT) {
      OnAdError(AdError::TRY_LATER);
      // Cleared before the request is answered: the failure callback may ask for another ad, which
      // must be able to open a new wait.
      rewardedAdUserWaiting_ = false;
      RunUiCommand("OnAdRequestOver");
      AnswerRewardedRequest(request, false);
      co_return;
    }
    co_await engine::EndOfFrame{};
  }

  if (rewardedAdUserWaiting_) {
    rewardedAdUserWaiting_ = false;
    RunUiCommand("OnAdRequestOver");
  }
  const std::string slot = ChooseRewardedSlot();
  // Stays empty when the provider accepted the request without a READY slot; the provider then
  // gets the "undefined" slot name and an empty handle.
  AdHandle handle;
  if (auto it = rewardedAdZoneStates.find(slot); it != rewardedAdZoneStates.end()) {
    // Idle before the call: an answer inside it may already ask for the next ad.
    handle = std::move(it->second.loadedAdHandle);
    it->second.state = State::IDLE;
  }
  bool shown = CallProvider("ShowRewardedAd", [&](AdProviderInterfaceBase& p) {
    p.ShowRewardedAd(
        zoneName, slot, [this, request](const std::string& z) { OnAdRewardSuccessful(request, z); },
        [this, request](const std::string& z) { OnAdRewardFail(request, z); },
        [this, request](const std::string& z) { OnAdRewardIncomplete(request, z); }, handle);
  });
  // A true result means only that the call returned, not that an ad played. After a throw the
  // request fails here, unless the provider had already answered it, in which case this does
  // nothing.
  if (!shown) AnswerRewardedRequest(request, false);
  // The provider may have answered inside the call, and a callback may already have made a newer
  // request; in both cases there is nothing left to watch.
  if (rewardedAdRequestPending_ && request == rewardedAdRequest_) {
    StartRoutine(WatchRewardedAnswer(request));
  }

  co_await NextFrame{};
  // From here GetInterstitialAdInterval uses the after-rewarded extra instead of the
  // first-interstitial one, until the next interstitial attempt clears the flag. Restarting the
  // timer makes the interstitial interval count from the rewarded ad.
  rewardedAdInterstitialDisableActive = true;
  interstitialTimerStart = Now();
  co_await WaitForSecondsRealtime{REWARDED_AD_RELOAD_DELAY};
  // The slot is looked up again after the waits, and only an IDLE one is loaded: the upkeep loop
  // may have started a load during the delay, and a second would make that one stale.
  if (auto it = rewardedAdZoneStates.find(slot);
      it != rewardedAdZoneStates.end() && it->second.state == State::IDLE) {
    LoadRewardedAd(slot);
  }
}

// Fails a request that was handed over but gets no answer within 60 s. It ends by itself once the
// request is answered or replaced, so at most the latest request can time out here.
Routine AdManager::WatchRewardedAnswer(int request) {
  const float start = Now();
  while (rewardedAdRequestPending_ && request == rewardedAdRequest_) {
    if (Now() - start >= REWARDED_AD_SHOW_ANSWER_TIMEOUT) {
      Log::Warning("The ad provider did not answer a rewarded ad; the request failed", this);
      AnswerRewardedRequest(request, false);
      OnAdError(AdError::TRY_LATER);
      co_return;
    }
    co_await NextFrame{};
  }
}

void AdManager::OnAdRewardSuccessful(int request, const std::string& zone) {
  // Checked here as well as in AnswerRewardedRequest, so that a late or repeated answer sends no
  // Finish event.
  if (!rewardedAdRequestPending_ || request != rewardedAdRequest_) return;
  Report(Analytics::OnRewardedAdFinish, zone, "Finish");
  AnswerRewardedRequest(request, true);
}

void AdManager::OnAdRewardFail(int request, const std::string&) {
  AnswerRewardedRequest(request, false);
}

void AdManager::OnAdRewardIncomplete(int request, const std::string&) {
  // The message depends on the result: an answer that no longer counts shows nothing to the
  // player.
  if (AnswerRewardedRequest(request, false)) OnAdError(AdError::WATCH_COMPLETELY);
}

// The single place where a request ends, which is what limits it to one callback. True means this
// call ended it, even if the callback was empty or threw.
bool AdManager::AnswerRewardedRequest(int request, bool success) {
  if (!rewardedAdRequestPending_ || request != rewardedAdRequest_) return false;
  rewardedAdRequestPending_ = false;
  // The callback is moved out and the state cleared before it runs, because it may call
  // ShowRewardedAd; clearing afterwards would wipe the new request's callbacks.
  Callback callback = std::move(success ? rewardedAdSuccessCallback : rewardedAdFailureCallback);
  rewardedAdSuccessCallback = {};
  rewardedAdFailureCallback = {};
  if (!callback) return true;
  try {
    callback();
  } catch (const std::exception& e) {
    Log::Error(std::string("A rewarded ad callback failed: ") + e.what(), this);
  }
  return true;
}

// --- interstitials ---------------------------------------------------------------------------

Routine AdManager::UpdateInterstitialAds() {
  // Decided once, when the routine starts: with ads off or a provider that is not aggressive, it
  // ends and no interstitial is loaded.
  if (!AreAdsEnabled() || IsLessAggressiveAdsOn()) co_return;
  for (;;) {
    // Idles frame by frame while an ad is loaded, on its way or playing, so at most one
    // interstitial is held at a time. After a failed load the 5 s wait below sets the pace of
    // retries.
    if (interstitialAdReady || interstitialAdLoading || interstitialAdPlaying) {
      co_await NextFrame{};
      continue;
    }
    LoadInterstitialAd(ShouldNextInterstitialAdBeVideo(0) ? INTERSTITIAL_VIDEO_ZONE
                                                          : INTERSTITIAL_ZONE);
    co_await WaitForSecondsRealtime{INTERSTITIAL_AD_LOAD_TRY_INTERVAL};
  }
}

void AdManager::LoadInterstitialAd(const std::string& zone) {
  Report(Analytics::OnInterstitialAdRequest, "Request");
  interstitialAdReady = false;
  interstitialAdLoading = true;
  const int serial = ++interstitialLoadSerial_;
  auto loaded = [this, serial](const std::string& loadedZone, AdHandle handle) {
    // The serial rejects answers to older loads, the loading flag a second answer to this one.
    if (serial != interstitialLoadSerial_ || !interstitialAdLoading) return;
    interstitialAdHandle = std::move(handle);
    currentInterstitialAdZone = loadedZone;
    interstitialAdReady = true;
    interstitialAdLoading = false;
    currentInterstitialAdZoneTryCount = 0;
    Report(Analytics::OnInterstitialAdLoad, "Load");
  };
  auto failed = [this, serial](const std::string&, AdError) {
    if (serial != interstitialLoadSerial_ || !interstitialAdLoading) return;
    interstitialAdReady = false;
    interstitialAdLoading = false;
    // Failures add up until a load succeeds or the zone is switched. With a limit of 4, the fifth
    // failure in a row moves on to the other kind of interstitial.
    ++currentInterstitialAdZoneTryCount;
    if (Provider() && Provider()->HasMultipleInterstitialZones() &&
        currentInterstitialAdZoneTryCount > MAX_INTERSTITIAL_AD_ZONE_TRY_COUNT) {
      SwitchInterstitialZone();
    }
  };
  CallProvider("LoadInterstitialAd",
               [&](AdProviderInterfaceBase& p) { p.LoadInterstitialAd(zone, loaded, failed); });
}

// Changes kind by advancing the skip count, which shifts the position in the video pattern. With a
// period of 3 at position 0, the search stops at k = 2, as 2 % 3 is 2, and skips 2, landing on a
// video. From a video, a skip of 1 steps to the next position, a plain one for periods above 1.
void AdManager::SwitchInterstitialZone() {
  int skip = 1;
  if (!ShouldNextInterstitialAdBeVideo(0)) {
    for (int k = 1; k < 1000; ++k) {
      if (ShouldNextInterstitialAdBeVideo(k)) {
        skip = k;
        break;
      }
    }
  }
  sessionInterstitialAdSkipCount += skip;
  currentInterstitialAdZoneTryCount = 0;
}

// Tells whether the interstitial extraSkipCount places ahead is a video; 0 asks about the next
// one. The last of each period is the video: with a period of 2, positions 0, 1, 2, 3 give plain,
// video, plain, video.
bool AdManager::ShouldNextInterstitialAdBeVideo(int extraSkipCount) const {
  AdProviderInterfaceBase* provider = Provider();
  if (!provider || !provider->HasMultipleInterstitialZones()) return false;
  const int period = interstitialAdVideoInterval;
  if (period <= 0) return true;  // no period: every interstitial is a video
  const int n = sessionInterstitialAdCount + sessionInterstitialAdSkipCount + extraSkipCount;
  return n % period == period - 1;
}

float AdManager::GetInterstitialAdInterval() const {
  if (rewardedAdInterstitialDisableActive) {
    return interstitialAdInterval + REWARDED_AD_INTERSTITIAL_DISABLE_EXTRA_DURATION;
  }
  return interstitialAdInterval +
         (sessionInterstitialAdCount == 0 ? FIRST_INTERSTITIAL_AD_EXTRA_INTERVAL : 0.0f);
}

float AdManager::GetTimeSinceLastInterstitial() const {
  return Now() - interstitialTimerStart;
}

// Checks everything but the loaded ad's own content: ads on, an aggressive provider, no bonus
// level, an ad ready and the interval elapsed. Without a message manager the level counts as an
// ordinary one.
bool AdManager::ShouldShowInterstitialAd() const {
  if (!AreAdsEnabled() || IsLessAggressiveAdsOn()) return false;
  bool bonusLevel = MessageManager::instance && MessageManager::instance->AskBool("IsBonusLevel");
  if (bonusLevel || !interstitialAdReady) return false;
  return GetTimeSinceLastInterstitial() >= GetInterstitialAdInterval();
}

void AdManager::ShowInterstitialAdBetweenLevels() {
  StartRoutine(ShowInterstitialAdInternal(true));
}

// Skips the lead-in and checks no pacing; only a loaded ad is required.
void AdManager::ShowIntersitialAd() {
  StartRoutine(ShowInterstitialAdInternal(false));
}

Routine AdManager::ShowInterstitialAdInternal(bool betweenLevels) {
  if (betweenLevels) co_await WaitForSecondsRealtime{INTERSTITIAL_AD_LEAD_IN};
  Report(Analytics::OnInterstitialAdStart, "Start");
  rewardedAdInterstitialDisableActive = false;
  ++sessionInterstitialAdCount;
  if (!interstitialAdReady) co_return;
  // Ready goes off and playing on with no suspension between them, so the load loop cannot slip in
  // and request the next ad before this one counts as over.
  interstitialAdReady = false;
  interstitialAdPlaying = true;
  const std::string zone = currentInterstitialAdZone;
  AdHandle handle = interstitialAdHandle;
  CallProvider("ShowInterstitialAd",
               [&](AdProviderInterfaceBase& p) { p.ShowInterstitialAd(zone, handle); });
  co_await WaitForSecondsRealtime{INTERSTITIAL_AD_PLAY_DURATION};
  interstitialAdPlaying = false;
  // The interval runs from the assumed end of the ad, not from its start.
  interstitialTimerStart = Now();
}

bool AdManager::AreAdsEnabled() {
  return App::AreAdsEnabled();
}

bool AdManager::AreBannerAdsEnabled() {
  return App::AreBannerAdsEnabled();
}

// No provider counts as aggressive, so the result is false.
bool AdManager::IsLessAggressiveAdsOn() const {
  AdProviderInterfaceBase* provider = Provider();
  return provider && !provider->IsAggressive();
}

bool AdManager::IsLessAggressiveAdsDelayOver() const {
  if (!IsLessAggressiveAdsOn()) return true;
  // The provider is not null here, since the check above returned true only with one. The delay is
  // compared with the time since the game started, not since the last ad.
  return Now() > Provider()->GetNonAggressiveDelay();
}

// --- banner ----------------------------------------------------------------------------------

Routine AdManager::UpdateBannerAds() {
  if (!AreAdsEnabled() || !AreBannerAdsEnabled()) co_return;
  while (!bannerAdVisible) {
    if (overrideHideBannerAd) co_return;
    if (bannerAdLoading) {
      co_await NextFrame{};
      continue;
    }
    // During a non-aggressive provider's delay nothing is requested, but the loop keeps checking
    // every 5 s.
    if (IsLessAggressiveAdsDelayOver()) LoadBannerAd(BANNER_ZONE);
    co_await WaitForSecondsRealtime{BANNER_AD_LOAD_TRY_INTERVAL};
  }
  AdProviderInterfaceBase* provider = Provider();
  if (!provider || !provider->RequiresManualBannerRefresh()) co_return;
  for (;;) {
    // The provider is asked again each round, so a changed interval applies from the next wait.
    co_await WaitForSecondsRealtime{
        Provider() ? Provider()->GetManualBannerRefreshInterval()
                   : AdProviderInterfaceBase::DEFAULT_MANUAL_BANNER_REFRESH_INTERVAL};
    LoadBannerAd(BANNER_ZONE);
  }
}

// Serves both the first show and a refresh; the banner counts as not visible until the provider
// answers. Only the serial is checked, so a later answer to the same request can still change the
// state.
void AdManager::LoadBannerAd(const std::string& zone) {
  bannerAdLoading = true;
  bannerAdVisible = false;
  const int serial = ++bannerLoadSerial_;
  auto shown = [this, serial](const std::string&) {
    if (serial != bannerLoadSerial_) return;
    bannerAdLoading = false;
    bannerAdVisible = true;
  };
  auto failed = [this, serial](const std::string&, AdError) {
    if (serial != bannerLoadSerial_) return;
    bannerAdLoading = false;
    bannerAdVisible = false;
  };
  CallProvider("ShowBannerAd",
               [&](AdProviderInterfaceBase& p) { p.ShowBannerAd(zone, shown, failed); });
}

// Clearing the flag also matters to a restarted UpdateBannerAds, whose loading loop runs only
// while no banner is visible.
void AdManager::HideBannerAd() {
  if (!bannerAdVisible) return;
  CallProvider("HideBannerAd", [](AdProviderInterfaceBase& p) { p.HideBannerAd(BANNER_ZONE); });
  bannerAdVisible = false;
}

void AdManager::UpdateBannerAdVisibility() {
  if (!AreAdsEnabled() || !AreBannerAdsEnabled() || !App::IsCrossPromotionEnabled() ||
      App::GetTargetStore() != App::Store::GOOGLE_PLAY) {
    return;
  }
  // No increment means the cross-promotion never takes the banner's place.
  const int increment = App::GetCrossPromotionLevelIncrement();
  if (increment <= 0) return;
  // With an increment of 3, the banner is hidden on scene starts 3, 6 and 9 and asked for again on
  // 4, 7 and 10. With an increment of 1 the remainder stays 0, so a hidden banner does not return.
  const int r = initCount % increment;
  if (bannerAdVisible && r == 0) {
    HideBannerAd();
    overrideHideBannerAd = true;
    Log::Info("Hide", this);
  } else if (overrideHideBannerAd && r != 0) {
    overrideHideBannerAd = false;
    StartRoutine(UpdateBannerAds());
    Log::Info("Show", this);
  }
}

// --- level flow and kill switch --------------------------------------------------------------

void AdManager::OnGameSceneStart() {
  ++initCount;
  if (interstitialTimerStart == -1) {
    interstitialTimerStart = Now();  // the run's first level: the interval starts here
  } else if (ShouldShowInterstitialAd() && gameStarted) {
    ShowInterstitialAdBetweenLevels();
  }
  UpdateBannerAdVisibility();
  gameStarted = false;
}

void AdManager::OnRemoteConfigReceived() {
  // The default "0" differs from the kill value, so a missing key leaves the game running.
  const std::string value = engine::AnalyticsService::Get().GetRemoteConfig(KILL_SWITCH_KEY, "0");
  if (value != KILL_SWITCH_VALUE) return;
  AdProviderInterfaceBase* provider = Provider();
  if (!provider || !provider->IsKillSwitchEnabled()) return;
  if (!killSwitchAllowed) {
    Log::Warning("The remote ad kill switch is on; left alone on this device", this);
    return;
  }
  Log::Warning("The remote ad kill switch is on: quitting", this);
  engine::Runtime::current().RequestQuit();
}

// --- console ---------------------------------------------------------------------------------

void AdManager::RegisterCommands() {
  using engine::CommandRegistry;
  CommandRegistry::Add(
      "rewarded", "Shows a rewarded ad for a zone (e.g. skip-level)",
      [this](std::string zone) { return RewardedCommand(zone); }, kCommandNamespace, this);
  CommandRegistry::Add(
      "interstitial", "Shows an interstitial now, whatever the pacing",
      [this] {
        // Read before the call, which starts the show at once and clears the flag.
        bool ready = interstitialAdReady;
        ShowIntersitialAd();
        return std::string(ready ? "interstitial shown" : "no interstitial is loaded");
      },
      kCommandNamespace, this);
  CommandRegistry::Add(
      "killswitch", "Lets the remote ad kill switch act on this device, or not (toggles)",
      [this] {
        killSwitchAllowed = !killSwitchAllowed;
        return std::string(killSwitchAllowed ? "kill switch on" : "kill switch off");
      },
      kCommandNamespace, this);
  CommandRegistry::Add(
      "status", "Shows the state of the ad slots and pacing", [this] { return StatusText(); },
      kCommandNamespace, this);
}

std::string AdManager::RewardedCommand(const std::string& zoneName) {
  // Shared ownership, because the callbacks may run long after this command has returned. If the
  // request is settled inside ShowRewardedAd, the outcome is returned directly; otherwise it only
  // reaches the log later.
  auto answer = std::make_shared<std::string>();
  auto log = [zoneName, answer](const char* outcome) {
    *answer = std::string("rewarded ad ") + zoneName + ": " + outcome;
    Log::Info(*answer);
  };
  ShowRewardedAd(
      zoneName, [log] { log("rewarded"); }, [log] { log("failed"); });
  return answer->empty() ? "rewarded ad " + zoneName + ": requested, waiting for an ad" : *answer;
}

std::string AdManager::StatusText() const {
  std::string text;
  for (const auto& [slot, zone] : rewardedAdZoneStates) {
    // Indexed by the enum's value, so the order must follow IDLE, LOADING, READY.
    static const char* names[] = {"idle", "loading", "ready"};
    text += slot + " " + names[static_cast<int>(zone.state)] + ", ";
  }
  text += std::string("interstitial ") + (interstitialAdReady ? "ready" : "not ready");
  text += ", banner " + std::string(bannerAdVisible ? "visible" : "hidden");
  char wait[48];
  // An overdue interstitial shows as 0.0 s rather than a negative time.
  std::snprintf(wait, sizeof wait, ", next interstitial in %.1f s",
                std::max(0.0f, GetInterstitialAdInterval() - GetTimeSinceLastInterstitial()));
  return text + wait;
}

// --- helpers ---------------------------------------------------------------------------------

float AdManager::Now() {
  return GameTime::RealTimeSinceStart();
}

// The last handler catches what is not a std::exception, so that nothing thrown by a provider can
// end the calling routine. The operation name serves only the log.
template <class F>
bool AdManager::CallProvider(const char* operation, F&& call) {
  AdProviderInterfaceBase* provider = Provider();
  if (!provider) return false;
  try {
    call(*provider);
    return true;
  } catch (const std::exception& e) {
    Log::Warning(std::string("The ad provider failed in ") + operation + ": " + e.what());
  } catch (...) {
    Log::Warning(std::string("The ad provider failed in ") + operation);
  }
  return false;
}

void AdManager::RunUiCommand(const std::string& name) {
  UiCommands::Run(name);
}

void AdManager::ShowMessage(const std::string& text) {
  UiCommands::Run("ShowMessage", {text});
}

void AdManager::OnAdError(AdError error) {
  switch (error) {
    case AdError::NO_INTERNET:
      return ShowMessage("No Internet connection");
    case AdError::TRY_LATER:
      return ShowMessage("Please try again later");
    case AdError::WATCH_COMPLETELY:
      return ShowMessage("Please watch the ad completely");
    case AdError::CRITICAL:
      return ShowMessage("");
  }
}

// Dashes are dropped and start a new capital; other letters become lower case. So "rewarded-1"
// gives "Rewarded1" and "VIP-offer" gives "VipOffer".
std::string AdManager::GetAdZoneNameCamelCase(const std::string& zoneName) {
  std::string out;
  bool upper = true;
  for (char c : zoneName) {
    if (c == '-') {
      upper = true;
      continue;
    }
    // toupper and tolower are undefined for negative values, which a plain char can hold.
    auto byte = static_cast<unsigned char>(c);
    out += static_cast<char>(upper ? std::toupper(byte) : std::tolower(byte));
    upper = false;
  }
  return out;
}

// The event is sent whether or not tracing is on; the trace line is an addition, with the stage
// given by the caller.
void AdManager::Report(void (*send)(const std::string&), const std::string& zone,
                       const char* stage) {
  const std::string camel = GetAdZoneNameCamelCase(zone);
  send(camel);
  if (std::ostream* trace = EventManager::trace()) {
    engine::TraceLine(*trace) << "analytics Monetization:RewardedAd:" << camel << ':' << stage;
  }
}

void AdManager::Report(void (*send)(), const char* stage) {
  send();
  if (std::ostream* trace = EventManager::trace()) {
    engine::TraceLine(*trace) << "analytics Monetization:InterstitialAd:" << stage;
  }
}

ENGINE_REGISTER_COMPONENT(AdManager)

namespace {
bool InterstitialAdDue() {
  return AdManager::instance && AdManager::instance->ShouldShowInterstitialAd();
}
// The rate offer waits while an interstitial is due.
const bool kInterstitialDueConnected = (OfferManager::interstitialAdDue = &InterstitialAdDue, true);
}  // namespace
