/*
 * Answers each load or show through its success callback before the call returns, so a caller must
 * have its own state ready beforehand.
 */
#include "monetization/AdProviderInterface.h"

#include "engine/assets/TypeRegistry.h"
#include "monetization/AdManager.h"

void AdProviderInterface::LoadRewardedAd(const std::string& zoneName, LoadedCallback success,
                                         FailedCallback) {
  // The handle is null because there is no ad object to carry; ShowRewardedAd ignores the one it
  // is given.
  success(zoneName, nullptr);
}

void AdProviderInterface::ShowRewardedAd(const std::string& zoneName, const std::string&,
                                         ZoneCallback reward, ZoneCallback, ZoneCallback,
                                         AdHandle) {
  // Passes back the public zone, not the slot name, as the outcome callbacks expect.
  reward(zoneName);
}

void AdProviderInterface::LoadInterstitialAd(const std::string& zoneName, LoadedCallback success,
                                             FailedCallback) {
  success(zoneName, nullptr);
}

void AdProviderInterface::ShowBannerAd(const std::string& zoneName, ZoneCallback success,
                                       FailedCallback) {
  success(zoneName);
}

std::string AdProviderInterface::GetZoneId(const std::string&) {
  return AdManager::AD_ZONE_ID_UNDEFINED;
}

ENGINE_REGISTER_COMPONENT(AdProviderInterface)
