/*
 * Lists the application configuration's fields under the keys its asset uses, and registers the
 * type with the engine.
 */
#include "core/AppConfig.h"

#include "engine/assets/FieldCodec.h"

void AppConfig::Reflect(engine::Fields<AppConfig>& f) {
  // An asset with an unlisted key is refused, so recordMode stays listed although its getter
  // ignores it. The store is written by name, such as "GOOGLE_PLAY".
  f.Add("targetStore", &AppConfig::targetStore)
      .Add("iOSAppId", &AppConfig::iOSAppId)
      .Add("ads", &AppConfig::ads)
      .Add("bannerAds", &AppConfig::bannerAds)
      .Add("crossPromotion", &AppConfig::crossPromotion)
      .Add("crossPromotionLevelIncrement", &AppConfig::crossPromotionLevelIncrement)
      .Add("requireInternetConnection", &AppConfig::requireInternetConnection)
      .Add("transitionColor", &AppConfig::transitionColor)
      .Add("signatureColor", &AppConfig::signatureColor)
      .Add("elasticEase", &AppConfig::elasticEase)
      .Add("instagramId", &AppConfig::instagramId)
      .Add("additionalShaderVariantCollections", &AppConfig::additionalShaderVariantCollections)
      .Add("recordMode", &AppConfig::recordMode)
      .Add("debugDraw", &AppConfig::debugDraw);
}

ENGINE_REGISTER_CONFIG(AppConfig)
