#include "ui/screens/ScreenOffers.h"

bool ScreenOffers::ShouldShowInstagramOffer() {
  return false;
}

void ScreenOffers::OnShowInstagramOffer() {}

void ScreenOffers::OnInstagramOfferAccepted() {}

// The game has no skins, so a skin offer is never due.
bool ScreenOffers::ShouldShowSkinOffer() {
  return false;
}

void ScreenOffers::OnShowSkinOffer() {}

void ScreenOffers::OpenUrl(const std::string& /*url*/) {}

void ScreenOffers::ShareSimple() {}

void ScreenOffers::OpenRatePage(bool /*inAppReview*/) {}

void ScreenOffers::OpenInstagram() {}

bool ScreenOffers::ShouldShowChallengesBadge() {
  return false;
}
