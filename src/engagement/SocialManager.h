#pragma once
// The ways out of the game: sharing it through the share sheet, the studio's Instagram account,
// the store's pages and rating flow of the store the build targets, and whether another app is
// installed. Opening and sharing go through the platform's back ends.
//
//   SocialManager::OpenRatePage(false);   // the store's rating page
//   SocialManager::instance->ShareSimple();
#include <functional>
#include <string>

#include "core/App.h"
#include "core/Singleton.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class SocialManager : public engine::Component {
  ENGINE_COMPONENT(SocialManager)
 public:
  static constexpr const char* PRODUCT_NAME = "Stickman Army";
  static constexpr const char* PACKAGE_ID = "com.stickmanarmy.game";
  static constexpr const char* ICON_FILE = "Icon.jpg";
  static constexpr const char* SHARE_FOLDER = "SharePictures";
  static constexpr const char* APP_STORE_WEB = "https://apps.apple.com";
  static constexpr const char* GOOGLE_PLAY_WEB = "https://play.google.com";
  static constexpr const char* CAFE_BAZAAR_WEB = "https://cafebazaar.ir";
  static constexpr const char* MYKET_WEB = "https://myket.ir";
  static constexpr const char* INSTAGRAM_WEB = "https://www.instagram.com";
  static constexpr const char* BAZAAR_MISSING = "Bazaar is not installed on your device";
  static constexpr const char* MYKET_MISSING = "Myket is not installed on your device";

  static inline ManagerInstance<SocialManager> instance;

  bool inProgress = false;
  bool gameLostFocus = false;

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  // Both ignored while one of them runs. The callback comes on the main loop.
  void OpenInstagram(std::function<void()> callback = {});
  void ShareSimple();

  static std::string GetShareTitle();
  static std::string GetShareSubject();
  static std::string GetShareText(App::Store store);
  static std::string GetShareText() { return GetShareText(App::GetTargetStore()); }

  static bool IsGameInstalled(const std::string& packageName);
  static void OpenStorePage(const std::string& gameStoreSuffix);
  static void OpenRatePage(bool seamless);
  static void ShowInAppRateOffer();
  // Lets the page opener open the store and Instagram deep links (which a desktop has no app
  // for, so their web pages stand in).
  static void AllowDeepLinks();

 private:
  engine::Routine InstagramRoutine(std::function<void()> callback);
  engine::Routine ShareRoutine();
};
