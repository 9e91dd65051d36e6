#pragma once
// The game's ad provider. It is connected to no ad network: every request is answered at once
// as if it had succeeded, so rewards are granted immediately, interstitials show nothing and the
// banner counts as shown.
#include "monetization/AdProviderInterfaceBase.h"

class AdProviderInterface : public AdProviderInterfaceBase {
  ENGINE_COMPONENT(AdProviderInterface)
 public:
  void LoadRewardedAd(const std::string& zoneName, LoadedCallback success,
                      FailedCallback failure) override;
  void ShowRewardedAd(const std::string& zoneName, const std::string& internalZoneName,
                      ZoneCallback reward, ZoneCallback failure, ZoneCallback incomplete,
                      AdHandle handle) override;
  void LoadInterstitialAd(const std::string& zoneName, LoadedCallback success,
                          FailedCallback failure) override;
  void ShowInterstitialAd(const std::string&, AdHandle) override {}
  void ShowBannerAd(const std::string& zoneName, ZoneCallback success,
                    FailedCallback failure) override;
  void HideBannerAd(const std::string&) override {}
  // "undefined" for every name: the zones have no network ids.
  std::string GetZoneId(const std::string& zoneName) override;
};
