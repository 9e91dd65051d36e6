#pragma once
// The ad pacing settings the ad manager reads once at its start. The game derives its own
// configuration asset from this one; the one loaded last is the instance.
#include "core/Singleton.h"
#include "engine/assets/ConfigAsset.h"

class AdConfigBase : public engine::ConfigAsset {
 public:
  // Seconds of real time between interstitials.
  static constexpr float INTERSTITIAL_AD_INTERVAL = 0.0f;

  static inline ManagerInstance<AdConfigBase> instance;

  AdConfigBase() { Singleton::SetInstance(this, instance); }
  ~AdConfigBase() override {
    if (instance == this) instance = nullptr;
  }

  virtual float GetInterstitialAdInterval() const { return INTERSTITIAL_AD_INTERVAL; }
};
