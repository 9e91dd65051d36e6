#pragma once
// The start and win menus' one way to offer pacing, sharing, the store's rating page, the
// Instagram account and the challenges badge.
#include <string>

class ScreenOffers {
 public:
  static bool ShouldShowInstagramOffer();
  static void OnShowInstagramOffer();
  static void OnInstagramOfferAccepted();
  static bool ShouldShowSkinOffer();
  static void OnShowSkinOffer();
  // Opens a link in the app that handles it (a deep link or a web page).
  static void OpenUrl(const std::string& url);
  static void ShareSimple();
  static void OpenRatePage(bool inAppReview);
  static void OpenInstagram();
  static bool ShouldShowChallengesBadge();
};
