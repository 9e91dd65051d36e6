/*
 * Passes requests on to AdManager; without an instance, grantWithoutAdManager decides both
 * readiness and outcome, so the two agree.
 */
#include "ui/screens/ScreenAds.h"

#include "monetization/AdManager.h"

void ScreenAds::ShowRewardedAd(const std::string& zone, std::function<void()> onSuccess,
                               std::function<void()> onFailure) {
  if (AdManager::instance) {
    AdManager::instance->ShowRewardedAd(zone, std::move(onSuccess), std::move(onFailure));
  } else if (grantWithoutAdManager) {
    // Runs before ShowRewardedAd returns, so a caller must have its state ready beforehand.
    if (onSuccess) onSuccess();
  } else if (onFailure) {
    onFailure();
  }
}

bool ScreenAds::IsRewardedAdReady() {
  return AdManager::instance ? AdManager::instance->IsRewardedAdReady() : grantWithoutAdManager;
}

bool ScreenAds::AreAdsEnabled() {
  return AdManager::AreAdsEnabled();
}

bool ScreenAds::AreBannerAdsEnabled() {
  return AdManager::AreBannerAdsEnabled();
}
