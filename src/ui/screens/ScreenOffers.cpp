/*
 * Forwards the menus' requests to their managers and keeps no state. Where a call needs an offer
 * or social manager instance and there is none, actions do nothing and questions answer no.
 */
#include "ui/screens/ScreenOffers.h"

#include "engagement/SocialManager.h"
#include "engine/platform/PageOpener.h"
#include "progression/OfferManager.h"
#include "ui/screens/ChallengesNotificationController.h"

bool ScreenOffers::ShouldShowInstagramOffer() {
  return OfferManager::instance && OfferManager::instance->ShouldShowInstagramOffer();
}

void ScreenOffers::OnShowInstagramOffer() {
  if (OfferManager::instance) OfferManager::instance->OnShowInstagramOffer();
}

void ScreenOffers::OnInstagramOfferAccepted() {
  if (OfferManager::instance) OfferManager::instance->OnInstagramOfferAccepted();
}

// The game has no skins, so a skin offer is never due.
bool ScreenOffers::ShouldShowSkinOffer() {
  return false;
}

void ScreenOffers::OnShowSkinOffer() {
  if (OfferManager::instance) OfferManager::instance->OnShowSkinOffer();
}

void ScreenOffers::OpenUrl(const std::string& url) {
  engine::PageOpener::Open(url);
}

void ScreenOffers::ShareSimple() {
  if (SocialManager::instance) SocialManager::instance->ShareSimple();
}

void ScreenOffers::OpenRatePage(bool inAppReview) {
  // A static call, so unlike sharing it needs no manager instance.
  SocialManager::OpenRatePage(inAppReview);
}

void ScreenOffers::OpenInstagram() {
  if (SocialManager::instance) SocialManager::instance->OpenInstagram();
}

bool ScreenOffers::ShouldShowChallengesBadge() {
  // Asks only whether the conditions hold, level 20 reached and no challenge played; whether a
  // badge is already on screen plays no part.
  return ChallengesNotificationController::ShouldShow();
}
