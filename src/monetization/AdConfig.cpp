/*
 * Exposes the video interval as a configurable field and registers the config type.
 */
#include "monetization/AdConfig.h"

#include "engine/assets/FieldCodec.h"

void AdConfig::Reflect(engine::Fields<AdConfig>& f) {
  f.Add("interstitialAdVideoInterval", &AdConfig::interstitialAdVideoInterval);
}

ENGINE_REGISTER_CONFIG(AdConfig)
