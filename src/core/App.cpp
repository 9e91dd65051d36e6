/*
 * Starts the run, records its first fatal error and answers configuration queries for the other
 * subsystems. An App publishes its configuration in Awake and withdraws it in OnDestroy. The
 * configuration getters read through Current, which falls back to default values, so they can be
 * called before any App exists.
 */
#include "core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include "core/AppConfig.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/SceneLoader.h"

namespace {
std::string fatalError;
}  // namespace

bool StartGame() {
  fatalError.clear();
  if (engine::SceneLoader::LoadScene("StartupScene")) return true;
  FailFatally("The start-up scene could not be loaded");
  return false;
}

void FailFatally(const std::string& message) {
  engine::Log::Error(message);
  // Only the first message is kept: if loading the scene has already reported a precise cause,
  // StartGame's general message is logged but doesn't replace it.
  if (fatalError.empty()) fatalError = message;
  engine::Runtime::current().RequestQuit();
}

const std::string& FatalError() {
  return fatalError;
}

const AppConfig& App::Current() {
  // Static because some getters return references into this object, which must outlive the call.
  static const AppConfig defaults;
  return currentConfig ? *currentConfig : defaults;
}

void App::Reflect(engine::Fields<App>& f) {
  f.Add("config", &App::config);
}

void App::Awake() {
  // A null config is allowed and leaves the defaults in use.
  currentConfig = config;
}

void App::OnDestroy() {
  // Another App may have published a different configuration since, and that one must stay.
  if (currentConfig == config) currentConfig = nullptr;
}

App::Store App::GetTargetStore() {
  return Current().TargetStore();
}
bool App::AreAdsEnabled() {
  return Current().Ads();
}
bool App::AreBannerAdsEnabled() {
  // The general switch overrides the banner one: ads false with bannerAds true gives false.
  return Current().Ads() && Current().BannerAds();
}
bool App::IsCrossPromotionEnabled() {
  return Current().CrossPromotion();
}
int App::GetCrossPromotionLevelIncrement() {
  return Current().CrossPromotionLevelIncrement();
}
const std::string& App::GetIOSAppId() {
  return Current().IOSAppId();
}
bool App::RequireInternetConnection() {
  return Current().RequireInternetConnection();
}
engine::Color App::GetTransitionColor() {
  return Current().TransitionColor();
}
engine::Color App::GetSignatureColor() {
  return Current().SignatureColor();
}
const engine::AnimationCurve& App::GetUiElasticEase() {
  return Current().UiElasticEase();
}
const std::string& App::GetInstagramId() {
  return Current().InstagramId();
}
const std::vector<std::string>& App::GetAdditionalShaderVariantCollections() {
  return Current().AdditionalShaderVariantCollections();
}
bool App::IsDebugDrawEnabled() {
  return Current().DebugDraw();
}
std::string App::GetVersion() {
  return GAME_VERSION;
}

ENGINE_REGISTER_COMPONENT(App)
