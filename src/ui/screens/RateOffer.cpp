/*
 * Runs the star picker and its two buttons. OnShow resets the offer to no stars, a disabled rate
 * button and a hidden close button, then starts the delayed reveal of the latter. A star press
 * stores the rating that OnRateClicked later compares with the store threshold, and both buttons
 * leave through OnCloseClicked.
 */
#include "ui/screens/RateOffer.h"

#include <string>

#include "engagement/SocialManager.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "progression/OfferManager.h"
#include "ui/framework/Ui.h"
#include "ui/framework/UiManagerBase.h"
#include "ui/screens/ScreenParts.h"

namespace {
// Child paths of the parts looked up here, as the templates lay them out (the shipped-assets
// test fails on one that an asset lacks).
constexpr const char* kActive = "Active";
constexpr const char* kBox = "Box";
constexpr const char* kBoxCloseButton = "Box/CloseButton";
constexpr const char* kBoxRateButton = "Box/RateButton";
constexpr const char* kBoxRateButtonLightMask = "Box/RateButton/LightMask";
constexpr const char* kBoxStars = "Box/Stars";
constexpr const char* kInactive = "Inactive";
}  // namespace

void RateOffer::Start() {
  // OnShow calls this too, so the guard keeps a second call from binding the handlers again.
  if (bound_) return;
  bound_ = true;
  for (int i = 0; i < STAR_COUNT; ++i) {
    ScreenParts::Bind(ScreenParts::Child(*this, std::string(kBoxStars) + "/" + std::to_string(i)),
                      [this, i] { OnStarClicked(i); });
  }
  ScreenParts::Bind(ScreenParts::Child(*this, kBoxRateButton), [this] { OnRateClicked(); });
  ScreenParts::Bind(ScreenParts::Child(*this, kBoxCloseButton), [this] { OnCloseClicked(); });
}

void RateOffer::OnShow() {
  Start();
  box = ScreenParts::Child(*this, kBox);
  starsParent = ScreenParts::Child(*this, kBoxStars);
  selectedRating = 0;
  SetStars(0);

  rateButton = ScreenParts::Get<AnimatedUiElement>(gameObject(), kBoxRateButton);
  rateButtonLight = ScreenParts::Child(*this, kBoxRateButtonLightMask);
  if (AnimatedUiElement* button = rateButton.get()) {
    button->SetImportance(AnimatedUiElement::Importance::NORMAL);
  }
  ScreenParts::SetInteractable(ScreenParts::Child(*this, kBoxRateButton), false);
  ScreenParts::SetActive(rateButtonLight.get(), false);

  closeButton = ScreenParts::Get<engine::OpacityGroup>(gameObject(), kBoxCloseButton);
  if (engine::OpacityGroup* close = closeButton.get()) Ui::MakeInvisible(*close);
  // Stops a reveal left from an earlier showing; it would otherwise bring the close button in
  // before this showing's full delay.
  StopAllRoutines();
  StartRoutine(ShowCloseButtonLater());
}

engine::Routine RateOffer::ShowCloseButtonLater() {
  co_await engine::WaitForSecondsRealtime{CLOSE_BUTTON_DELAY};
  if (engine::OpacityGroup* close = closeButton.get()) Ui::FadeIn(*close, 1, false);
}

void RateOffer::SetStars(int onCount) {
  for (int i = 0; i < STAR_COUNT; ++i) {
    engine::GameObject* star = ScreenParts::Child(starsParent.get(), std::to_string(i));
    // Both variants of a star are switched, so one is on at a time: with onCount 3, stars 0 to 2
    // are active and 3 and 4 inactive.
    ScreenParts::SetActive(ScreenParts::Child(star, kActive), i < onCount);
    ScreenParts::SetActive(ScreenParts::Child(star, kInactive), i >= onCount);
  }
}

void RateOffer::OnStarClicked(int index) {
  if (index < 0 || index >= STAR_COUNT) return;
  // Stars are indexed from 0 and ratings from 1, so the press on star 3 gives 4, which reaches the
  // store threshold.
  selectedRating = index + 1;
  SetStars(selectedRating);
  engine::GameObject* button = ScreenParts::Child(*this, kBoxRateButton);
  auto* b = button ? button->GetComponent<engine::Button>() : nullptr;
  // The rate button wakes once. Later presses change the rating and the stars, then stop here.
  if (!b || b->interactable()) return;
  b->SetInteractable(true);
  if (AnimatedUiElement* animated = rateButton.get()) {
    animated->SetImportance(AnimatedUiElement::Importance::HIGH);
  }
  ScreenParts::SetActive(rateButtonLight.get(), true);
}

void RateOffer::OnRateClicked() {
  // The offer counts as accepted at whatever rating was chosen; the rating decides just the store
  // page, opened after the hide request.
  if (OfferManager::instance) OfferManager::instance->OnRateOfferAccepted();
  OnCloseClicked();
  if (selectedRating >= STORE_RATING_FROM) SocialManager::OpenRatePage(false);
}

void RateOffer::OnCloseClicked() {
  if (UiManagerBase::main) UiManagerBase::main->Hide<RateOffer>(false, true, 1);
}

ENGINE_REGISTER_COMPONENT(RateOffer)
