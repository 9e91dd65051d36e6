#pragma once
// The game's ad settings (configs/AdConfig): an interstitial at every level change once one is
// loaded, and the period of video interstitials for a provider that has them.
#include "engine/assets/TypeRegistry.h"
#include "monetization/AdConfigBase.h"

class AdConfig : public AdConfigBase {
  ENGINE_CONFIG(AdConfig)
 public:
  static constexpr const char* PATH = "configs/AdConfig";

  // Every n-th interstitial is a video; 0 or less makes every one a video.
  int interstitialAdVideoInterval = 2;

  float GetInterstitialAdInterval() const override {
    return AdConfigBase::GetInterstitialAdInterval();
  }

  static void Reflect(engine::Fields<AdConfig>& f);
};
