#pragma once
// The screens' one way to the ad manager: rewarded videos by zone, and whether ads and banner ads
// are on. Exactly one of the two callbacks answers each request.
#include <functional>
#include <string>

class ScreenAds {
 public:
  // Where there is no ad manager (a screen tested on its own), grant every request at once when
  // set, else refuse it.
  static inline bool grantWithoutAdManager = false;

  static void ShowRewardedAd(const std::string& zone, std::function<void()> onSuccess,
                             std::function<void()> onFailure = {});
  static bool IsRewardedAdReady();
  static bool AreAdsEnabled();
  static bool AreBannerAdsEnabled();
};
