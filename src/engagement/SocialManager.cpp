/*
 * Sends the player out of the game through deep links, web pages, the share sheet and the review
 * flow. The store functions are static and pick their link from the build's target store on each
 * call. Sharing and the Instagram visit run as routines on the component, with inProgress letting
 * one of them run at a time. The Instagram routine judges by gameLostFocus, which the pause event
 * sets, whether an app took over. Awake allows the deep-link schemes these paths rely on.
 */
#include "engagement/SocialManager.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "analytics/Analytics.h"
#include "core/UiCommands.h"
#include "engagement/SocialReviewFlow.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolders.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/InstalledApps.h"
#include "engine/platform/PageOpener.h"
#include "engine/platform/ShareSheet.h"
#include "progression/OfferManager.h"

using engine::PageOpener;

namespace {

// Opens a deep link; when nothing on the device opens it, the web page instead (if any).
void OpenOrFallBack(const std::string& deepLink, const std::string& webPage) {
  // A Refused result ends here as well: the web page stands in for Unhandled alone.
  if (PageOpener::Open(deepLink) == PageOpener::Result::Unhandled && !webPage.empty()) {
    PageOpener::Open(webPage);
  }
}

void ShowMessage(const std::string& message) {
  UiCommands::Run("ShowMessage", {message});
}

}  // namespace

void SocialManager::Awake() {
  Singleton::SetInstance(this, instance);
  AllowDeepLinks();
}

void SocialManager::OnDestroy() {
  // Destroying a duplicate leaves the registered instance in place.
  if (instance == this) instance = nullptr;
}

void SocialManager::AllowDeepLinks() {
  // These are the schemes of the deep links built below; a link with a new scheme needs an entry
  // here too.
  for (const char* scheme : {"market", "bazaar", "myket", "instagram"}) {
    PageOpener::AllowScheme(scheme, false);
  }
}

void SocialManager::OnApplicationPause(bool paused) {
  // Resuming does not clear the flag, so a player who leaves and returns within the routine's
  // one-second wait still counts as having left.
  if (paused) gameLostFocus = true;
}

std::string SocialManager::GetShareTitle() {
  return std::string("Share ") + PRODUCT_NAME;
}

std::string SocialManager::GetShareSubject() {
  return PRODUCT_NAME;
}

// Each tail finishes the link and ends in "#", to which the tag is joined. For Google Play the
// text ends in "details?id=com.stickmanarmy.game", a blank line and "#StickmanArmy".
std::string SocialManager::GetShareText(App::Store store) {
  std::string link, tail;
  switch (store) {
    case App::Store::APP_STORE:
      link = std::string(APP_STORE_WEB) + "/app/id" + App::GetIOSAppId();
      tail = "\n\n#";
      break;
    case App::Store::CAFE_BAZAAR:
      link = std::string(CAFE_BAZAAR_WEB) + "/app/?id=" + PACKAGE_ID;
      tail = "&ref=share\n\n#";
      break;
    case App::Store::MYKET:
      link = std::string(MYKET_WEB) + "/app/" + PACKAGE_ID;
      tail = "/\n\n#";
      break;
    // Unlike OpenStorePage, which does nothing for a store it doesn't list, sharing falls back to
    // the Google Play link.
    default:
      link = std::string(GOOGLE_PLAY_WEB) + "/store/apps/details?id=" + PACKAGE_ID;
      tail = "\n\n#";
      break;
  }
  std::string tag = PRODUCT_NAME;
  // A space would end the hashtag early.
  std::erase(tag, ' ');
  return std::string("Have you ever played ") + PRODUCT_NAME +
         "?\nDownload it for free from here:\n" + link + tail + tag;
}

void SocialManager::OpenInstagram(std::function<void()> callback) {
  if (inProgress) return;
  inProgress = true;
  Analytics::OnInstagram();
  StartRoutine(InstagramRoutine(std::move(callback)));
}

// On unscaled time: the game may be paused (time scale 0) while the player leaves it.
engine::Routine SocialManager::InstagramRoutine(std::function<void()> callback) {
  // Cleared before the link opens, so that a pause from earlier in the session isn't taken for
  // Instagram opening.
  gameLostFocus = false;
  const std::string& account = App::GetInstagramId();
  PageOpener::Result opened = PageOpener::Open("instagram://user?username=" + account);
  co_await engine::WaitForSecondsRealtime{1.0f};
  if (gameLostFocus) {
    co_await engine::WaitForSecondsRealtime{0.3f};
  } else {
    // Without a pause even an Opened result leads to the web page, since the game evidently stayed
    // in front; after Refused no page is tried. This path takes 1.8 s in all, against 1.3 s when
    // the app took over.
    if (opened != PageOpener::Result::Refused) {
      PageOpener::Open(std::string(INSTAGRAM_WEB) + "/" + account + "/");
    }
    co_await engine::WaitForSecondsRealtime{0.5f};
    co_await engine::WaitForSecondsRealtime{0.3f};
  }
  // Runs while inProgress is still set, so a share or Instagram visit requested directly from the
  // callback is ignored.
  if (callback) callback();
  inProgress = false;
}

void SocialManager::ShareSimple() {
  if (inProgress) return;
  inProgress = true;
  Analytics::OnShare();
  StartRoutine(ShareRoutine());
}

// The icon is copied once into the persistent folder (the share sheet needs a file it may
// read); the copy is written off the main loop. The wait is on unscaled time, so a share
// from a paused game finishes too.
engine::Routine SocialManager::ShareRoutine() {
  namespace fs = std::filesystem;
  const fs::path icon = fs::path(engine::DataFolders::streamingAssets()) / ICON_FILE;
  const fs::path copy = fs::path(engine::DataFolders::persistent()) / SHARE_FOLDER / ICON_FILE;
  std::error_code ec;
  if (!fs::exists(icon, ec)) {
    engine::Log::Warning("Nothing to share: the icon is missing");
    // Each way out of the routine has to release the flag, or later shares and Instagram visits
    // would be ignored.
    inProgress = false;
    co_return;
  }
  if (!fs::exists(copy, ec)) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    fs::create_directories(copy.parent_path(), ec);
    if (engine::FileIo::ReadAll(icon.string(), bytes, error)) {
      // The write's callback shares ownership of the flag, so it stays valid even if the routine
      // is gone when the write finishes.
      auto written = std::make_shared<bool>(false);
      engine::FileIo::WriteAtomicAsync(copy.string(), std::move(bytes),
                                       [written](const engine::JobState&) { *written = true; });
      auto copied = [written] { return *written; };
      co_await engine::WaitUntil{copied};
    }
  }
  co_await engine::WaitForSecondsRealtime{0.2f};
  engine::ShareSheet::Share({copy.string(), GetShareTitle(), GetShareSubject(), GetShareText()});
  inProgress = false;
}

bool SocialManager::IsGameInstalled(const std::string& packageName) {
  return engine::InstalledApps::IsInstalled(packageName);
}

// The suffix is the package id of the app to show, which may be another game; it goes unchanged
// into both the deep link and the web address.
void SocialManager::OpenStorePage(const std::string& suffix) {
  switch (App::GetTargetStore()) {
    case App::Store::MYKET:
      OpenOrFallBack("myket://details?id=" + suffix, std::string(MYKET_WEB) + "/app/" + suffix);
      break;
    case App::Store::CAFE_BAZAAR:
      OpenOrFallBack("bazaar://details?id=" + suffix,
                     std::string(CAFE_BAZAAR_WEB) + "/app/" + suffix + "/");
      break;
    case App::Store::GOOGLE_PLAY:
      OpenOrFallBack("market://details?id=" + suffix,
                     std::string(GOOGLE_PLAY_WEB) + "/store/apps/details?id=" + suffix);
      break;
    default:
      break;
  }
}

void SocialManager::OpenRatePage(bool seamless) {
  if (seamless) {
    ShowInAppRateOffer();
    return;
  }
  const std::string id = PACKAGE_ID;
  switch (App::GetTargetStore()) {
    case App::Store::GOOGLE_PLAY:
      OpenOrFallBack("market://details?id=" + id,
                     std::string(GOOGLE_PLAY_WEB) + "/store/apps/details?id=" + id);
      break;
    case App::Store::MYKET:
      // Myket and Bazaar have no web fallback for rating: any result but Opened, Refused included,
      // shows the message that the store is missing.
      if (PageOpener::Open("myket://comment?id=" + id) != PageOpener::Result::Opened) {
        ShowMessage(MYKET_MISSING);
      }
      break;
    case App::Store::CAFE_BAZAAR:
      if (PageOpener::Open("bazaar://details?id=" + id) != PageOpener::Result::Opened) {
        ShowMessage(BAZAAR_MISSING);
      }
      break;
    default:
      break;
  }
}

void SocialManager::ShowInAppRateOffer() {
  // The returned flow needs no owner, as it destroys its own object when it ends.
  SocialReviewFlow::Launch();
}

ENGINE_REGISTER_COMPONENT(SocialManager)

namespace {
// The offers ask for the rating flow through this.
const bool kRatePageConnected = (OfferManager::openRatePage = &SocialManager::OpenRatePage, true);
}  // namespace
