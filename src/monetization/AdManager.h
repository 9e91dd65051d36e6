#pragma once
// When the game shows ads: an interstitial at a level change once its interval of real time has
// passed (none on bonus levels), a banner kept up, and rewarded ads that screens ask for by zone
// name, served from three slots kept loaded. Every load, show and hide goes through the ad
// provider (AdProviderInterfaceBase), which answers through callbacks; the manager keeps the
// pacing, the player's three seconds of patience, the messages, and the remote kill switch.
//
//   AdManager::instance->ShowRewardedAd("skip-level", [] { SkipLevel(); }, [] { StayHere(); });
//
// A rewarded request is answered by at most one of its callbacks: a provider that answers twice
// or late is ignored, one that throws fails the request, one that never answers after the ad was
// handed over fails it after REWARDED_AD_SHOW_ANSWER_TIMEOUT.
#include <functional>
#include <map>
#include <string>

#include "core/Singleton.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "monetization/AdProviderInterfaceBase.h"

class AdConfig;

class AdManager : public engine::Component {
  ENGINE_COMPONENT(AdManager)
 public:
  using AdError = ::AdError;
  using AdHandle = AdProviderInterfaceBase::AdHandle;
  using Callback = std::function<void()>;

  static constexpr int DEFAULT_INTERSTITIAL_AD_VIDEO_INTERVAL = 2;
  static constexpr float INTERSTITIAL_AD_LOAD_TRY_INTERVAL = 5.0f;
  static constexpr float REWARDED_AD_LOAD_USER_TIMEOUT = 3.0f;
  static constexpr float REWARDED_AD_LOAD_TRY_INTERVAL = 5.5f;
  static constexpr float REWARDED_AD_LOAD_REQUEST_TIMEOUT = 20.0f;
  static constexpr float BANNER_AD_LOAD_TRY_INTERVAL = 5.0f;
  static constexpr float REWARDED_AD_INTERSTITIAL_DISABLE_EXTRA_DURATION = 0.0f;
  static constexpr float FIRST_INTERSTITIAL_AD_EXTRA_INTERVAL = 0.0f;
  static constexpr int MAX_INTERSTITIAL_AD_ZONE_TRY_COUNT = 4;
  static constexpr const char* AD_ZONE_ID_UNDEFINED = "undefined";
  static constexpr int REWARDED_ZONE_COUNT = 3;
  // An interstitial between levels waits this long after the level's Init.
  static constexpr float INTERSTITIAL_AD_LEAD_IN = 0.3f;
  // The provider reports no end of an interstitial: it counts as over this long after the show.
  static constexpr float INTERSTITIAL_AD_PLAY_DURATION = 0.5f;
  // A slot whose ad was handed over is loaded again this long after.
  static constexpr float REWARDED_AD_RELOAD_DELAY = 0.3f;
  // Game-clock real time a handed-over rewarded ad may take to be answered. The game clock stands
  // still while the app is in the background under a playing ad, so this counts only time the
  // player spends back in the game with nothing coming.
  static constexpr float REWARDED_AD_SHOW_ANSWER_TIMEOUT = 60.0f;

  static constexpr const char* LOADING_STEP_NAME = "AdManager";
  static constexpr const char* INTERSTITIAL_ZONE = "interstitial";
  static constexpr const char* INTERSTITIAL_VIDEO_ZONE = "interstitial-video";
  static constexpr const char* BANNER_ZONE = "banner";
  static constexpr const char* REWARDED_ZONE_PREFIX = "rewarded-";
  static constexpr const char* KILL_SWITCH_KEY = "ad_max";
  static constexpr const char* KILL_SWITCH_VALUE = "unlimited";

  struct RewardedAdZoneState {
    enum class State { IDLE = 0, LOADING = 1, READY = 2 };
    State state = State::IDLE;
    AdHandle loadedAdHandle;
    float loadStartTime = 0;
    int loadSerial = 0;  // tells the answer to the current load from a stale or doubled one
  };

  static inline ManagerInstance<AdManager> instance;
  // The period of video interstitials (with a provider that has several interstitial zones),
  // taken from the configuration at start-up.
  static inline int interstitialAdVideoInterval = DEFAULT_INTERSTITIAL_AD_VIDEO_INTERVAL;

  AdConfig* config = nullptr;  // loading it makes it AdConfigBase::instance

  float interstitialAdInterval = 0;
  int sessionInterstitialAdCount = 0;
  int sessionInterstitialAdSkipCount = 0;
  int currentInterstitialAdZoneTryCount = 0;
  bool interstitialAdReady = false;
  bool interstitialAdLoading = false;
  bool interstitialAdPlaying = false;
  AdHandle interstitialAdHandle;
  std::string currentInterstitialAdZone;
  std::map<std::string, RewardedAdZoneState> rewardedAdZoneStates;
  Callback rewardedAdSuccessCallback;
  Callback rewardedAdFailureCallback;
  float interstitialTimerStart = -1;
  bool bannerAdLoading = false;
  bool bannerAdVisible = false;
  bool rewardedAdInterstitialDisableActive = false;
  bool gameStarted = false;
  int initCount = 0;
  bool overrideHideBannerAd = false;
  // The console can take the remote kill switch out of play on this device.
  bool killSwitchAllowed = true;

  static void Reflect(engine::Fields<AdManager>& f);
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The loading step.
  void Init();

  // Asks for a rewarded ad for a public zone; exactly one of the callbacks runs later (failure
  // may be empty). A second request replaces the callbacks of one still pending.
  void ShowRewardedAd(const std::string& zoneName, Callback success, Callback failure = {});
  bool IsRewardedAdReady() const;
  bool ShouldShowInterstitialAd() const;
  void ShowInterstitialAdBetweenLevels();
  void ShowIntersitialAd();
  bool IsInterstitialAdReady() const { return interstitialAdReady; }
  float GetInterstitialAdInterval() const;
  float GetTimeSinceLastInterstitial() const;
  static bool AreAdsEnabled();
  static bool AreBannerAdsEnabled();
  bool IsLessAggressiveAdsOn() const;
  bool IsLessAggressiveAdsDelayOver() const;
  void HideBannerAd();
  // Whether a rewarded request is waiting for its answer.
  bool IsRewardedAdRequestPending() const { return rewardedAdRequestPending_; }

  static void OnAdError(AdError error);
  // "level-reward-multiplier" → "LevelRewardMultiplier", the form analytics events carry.
  static std::string GetAdZoneNameCamelCase(const std::string& zoneName);
  static std::string RewardedSlotName(int number);

  // Level flow, from the game events.
  void OnGameSceneStart();
  void OnGameStart() { gameStarted = true; }
  void OnRemoteConfigReceived();

 private:
  engine::Routine UpdateRewardedAdZone(std::string slot);
  void UpdateRewardedAdZoneInternal(const std::string& slot);
  void LoadRewardedAd(const std::string& slot);
  std::string ChooseRewardedSlot() const;
  engine::Routine ShowRewardedAdInternal(std::string zoneName, int request);
  engine::Routine WatchRewardedAnswer(int request);
  void OnAdRewardSuccessful(int request, const std::string& zone);
  void OnAdRewardFail(int request, const std::string& zone);
  void OnAdRewardIncomplete(int request, const std::string& zone);
  // Ends the pending request with one of its callbacks; false when it has already ended.
  bool AnswerRewardedRequest(int request, bool success);

  engine::Routine UpdateInterstitialAds();
  void LoadInterstitialAd(const std::string& zone);
  bool ShouldNextInterstitialAdBeVideo(int extraSkipCount) const;
  void SwitchInterstitialZone();
  engine::Routine ShowInterstitialAdInternal(bool betweenLevels);

  engine::Routine UpdateBannerAds();
  void LoadBannerAd(const std::string& zone);
  void UpdateBannerAdVisibility();

  void RegisterCommands();
  std::string RewardedCommand(const std::string& zoneName);
  std::string StatusText() const;

  // The game clock's real time.
  static float Now();
  // Runs a provider call; an exception from the provider is caught and logged. False when it
  // threw or there is no provider.
  template <class F>
  static bool CallProvider(const char* operation, F&& call);
  // The main UI manager's named commands.
  static void RunUiCommand(const std::string& name);
  static void ShowMessage(const std::string& text);
  // Sends an ad analytics event and, with the event trace on, writes it there too.
  static void Report(void (*send)(const std::string&), const std::string& zone, const char* stage);
  static void Report(void (*send)(), const char* stage);

  bool rewardedAdRequestPending_ = false;
  int rewardedAdRequest_ = 0;           // serial of the latest rewarded request
  bool rewardedAdUserWaiting_ = false;  // "OnAdRequested" ran and "OnAdRequestOver" has not
  int interstitialLoadSerial_ = 0;
  int bannerLoadSerial_ = 0;
};
