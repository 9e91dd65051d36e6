#pragma once
// The win menu's one way to offer pacing and to the Instagram account. Until the offer manager
// and the social back end are wired in, no offer is due and nothing opens.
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
};
