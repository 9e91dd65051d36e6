#pragma once
// The application configuration asset: target store, ad and cross-promotion switches, colours
// and the few values the framework's screens share.
#include <string>
#include <vector>

#include "core/App.h"
#include "engine/assets/ConfigAsset.h"
#include "engine/assets/TypeRegistry.h"

ENGINE_ENUM_NAMES(App::Store, {"UNDEFINED", App::Store::UNDEFINED},
                  {"APP_STORE", App::Store::APP_STORE}, {"GOOGLE_PLAY", App::Store::GOOGLE_PLAY},
                  {"CAFE_BAZAAR", App::Store::CAFE_BAZAAR}, {"MYKET", App::Store::MYKET})

class AppConfig : public engine::ConfigAsset {
  ENGINE_CONFIG(AppConfig)
 public:
  App::Store targetStore = App::Store::UNDEFINED;
  std::string iOSAppId;
  bool ads = true;
  bool bannerAds = true;
  bool crossPromotion = true;
  int crossPromotionLevelIncrement = 2;
  bool requireInternetConnection = true;
  engine::Color transitionColor{0, 0, 0, 0};
  engine::Color signatureColor{0.08f, 0.4f, 1.0f, 1.0f};
  engine::AnimationCurve elasticEase;
  std::string instagramId = "brannok_games";
  // Asset paths of extra shader collections warmed up during start-up.
  std::vector<std::string> additionalShaderVariantCollections;
  bool recordMode = false;
  bool debugDraw = true;

  App::Store TargetStore() const { return targetStore; }
  const std::string& IOSAppId() const { return iOSAppId; }
  bool Ads() const { return ads; }
  bool BannerAds() const { return bannerAds; }
  bool CrossPromotion() const { return crossPromotion; }
  int CrossPromotionLevelIncrement() const { return crossPromotionLevelIncrement; }
  // Offline play is only refused in a build made for a store.
  bool RequireInternetConnection() const {
    return targetStore != App::Store::UNDEFINED && requireInternetConnection;
  }
  const engine::Color& TransitionColor() const { return transitionColor; }
  const engine::Color& SignatureColor() const { return signatureColor; }
  const engine::AnimationCurve& UiElasticEase() const { return elasticEase; }
  const std::string& InstagramId() const { return instagramId; }
  const std::vector<std::string>& AdditionalShaderVariantCollections() const {
    return additionalShaderVariantCollections;
  }
  // Record mode is switched off for good, whatever the asset holds.
  bool RecordMode() const { return false; }
  bool DebugDraw() const { return debugDraw; }

  static void Reflect(engine::Fields<AppConfig>& f);
};
