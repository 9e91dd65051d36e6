#pragma once
// The one object the ad manager talks to for ads: it loads and shows ads for named zones and
// answers through callbacks, and carries the policy switches of the ad setup. Each load is
// answered by exactly one callback, on the main loop, possibly inside the load call itself.
#include <functional>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "engine/core/Component.h"

// Why a provider could not load or show an ad.
enum class AdError { NO_INTERNET = 0, TRY_LATER = 1, WATCH_COMPLETELY = 2, CRITICAL = 3 };

class AdProviderInterfaceBase : public engine::Component {
 public:
  // What the provider gives with a loaded ad and gets back when it is shown; opaque to the rest.
  using AdHandle = std::shared_ptr<void>;
  using LoadedCallback = std::function<void(const std::string& zone, AdHandle handle)>;
  using FailedCallback = std::function<void(const std::string& zone, AdError error)>;
  using ZoneCallback = std::function<void(const std::string& zone)>;

  static constexpr float DEFAULT_NON_AGGRESSIVE_DELAY = 180.0f;
  static constexpr float DEFAULT_MANUAL_BANNER_REFRESH_INTERVAL = 60.0f;

  static inline ManagerInstance<AdProviderInterfaceBase> instance;

  void Awake() override;
  void OnDestroy() override;

  virtual void Init() {}
  virtual void LoadRewardedAd(const std::string& zoneName, LoadedCallback success,
                              FailedCallback failure) = 0;
  // zoneName is the public zone (reported back to the outcome callbacks), internalZoneName the
  // slot whose ad is shown.
  virtual void ShowRewardedAd(const std::string& zoneName, const std::string& internalZoneName,
                              ZoneCallback reward, ZoneCallback failure, ZoneCallback incomplete,
                              AdHandle handle) = 0;
  virtual void LoadInterstitialAd(const std::string& zoneName, LoadedCallback success,
                                  FailedCallback failure) = 0;
  // Reports nothing back: the manager takes the ad as over shortly after the call.
  virtual void ShowInterstitialAd(const std::string& zoneName, AdHandle handle) = 0;
  virtual void ShowBannerAd(const std::string& zoneName, ZoneCallback success,
                            FailedCallback failure) = 0;
  virtual void HideBannerAd(const std::string& zoneName) = 0;
  virtual std::string GetZoneId(const std::string& zoneName) = 0;

  virtual bool HasMultipleInterstitialZones() { return false; }
  // False puts the manager in less-aggressive mode: no interstitials, banners only after the
  // non-aggressive delay.
  virtual bool IsAggressive() { return true; }
  virtual float GetNonAggressiveDelay() { return DEFAULT_NON_AGGRESSIVE_DELAY; }
  // Lets the remote kill switch quit the app.
  virtual bool IsKillSwitchEnabled() { return true; }
  virtual bool RequiresManualBannerRefresh() { return false; }
  virtual float GetManualBannerRefreshInterval() { return DEFAULT_MANUAL_BANNER_REFRESH_INTERVAL; }
  // True makes the manager treat a rewarded ad as ready even with no slot loaded.
  virtual bool IsUserWaitingForRewardedAdOk() { return false; }
};
