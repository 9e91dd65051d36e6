#pragma once
// The application configuration in use, read through static accessors by every subsystem, and
// the entry point the game executable calls to begin a run.
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class AppConfig;

// Begins a run: opens the start-up scene, whose managers take it from there. False when the
// scene can't be loaded (the reason is in the log).
bool StartGame();

// An error the run cannot go on from (a scene or configuration asset that does not load): it is
// logged and the run ends; the executable then exits with a non-zero status.
void FailFatally(const std::string& message);
// The first fatal error of the run; empty while there is none.
const std::string& FatalError();

class App : public engine::Component {
  ENGINE_COMPONENT(App)
 public:
  enum class Store { UNDEFINED = 0, APP_STORE = 1, GOOGLE_PLAY = 2, CAFE_BAZAAR = 3, MYKET = 4 };

  static constexpr const char* DEFAULT_LANGUAGE = "English";
  // Where the configuration asset lives.
  static constexpr const char* CONFIG_PATH = "configs/AppConfig";

  AppConfig* config = nullptr;
  // The configuration in use; the asset defaults until an App sets it.
  static inline AppConfig* currentConfig = nullptr;

  static std::string GetDefaultLanguage() { return DEFAULT_LANGUAGE; }
  static Store GetTargetStore();
  static bool AreAdsEnabled();
  static bool AreBannerAdsEnabled();
  static bool IsCrossPromotionEnabled();
  static int GetCrossPromotionLevelIncrement();
  static const std::string& GetIOSAppId();
  static bool RequireInternetConnection();
  static engine::Color GetTransitionColor();
  static engine::Color GetSignatureColor();
  static const engine::AnimationCurve& GetUiElasticEase();
  static const std::string& GetInstagramId();
  static const std::vector<std::string>& GetAdditionalShaderVariantCollections();
  static bool IsRecordMode() { return false; }
  static bool IsDebugDrawEnabled();
  // The app's version string, shown on the loading screen.
  static std::string GetVersion();

  static void Reflect(engine::Fields<App>& f);
  void Awake() override;
  void OnDestroy() override;

 private:
  static const AppConfig& Current();
};
