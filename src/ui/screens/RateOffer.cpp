/*
 * Runs the rating box around selectedRating: OnShow resets it to 0 with the rate button asleep, a
 * star press sets it and wakes the button, and a press on that button reads it to decide whether
 * the store page opens. The buttons are bound once, while the rest is reset at each showing. The
 * close button comes in through a delayed routine.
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

void RateOffer::Start() {
  // OnShow calls this too, so a box shown before its first frame already has working buttons.
  if (bound_) return;
  bound_ = true;
  for (int i = 0; i < STAR_COUNT; ++i) {
    // The index is captured by value, so each star reports its own.
    ScreenParts::Bind(ScreenParts::Child(*this, "Box/Stars/" + std::to_string(i)),
                      [this, i] { OnStarClicked(i); });
  }
  ScreenParts::Bind(ScreenParts::Child(*this, "Box/RateButton"), [this] { OnRateClicked(); });
  ScreenParts::Bind(ScreenParts::Child(*this, "Box/CloseButton"), [this] { OnCloseClicked(); });
}

void RateOffer::OnShow() {
  Start();
  box = ScreenParts::Child(*this, "Box");
  starsParent = ScreenParts::Child(*this, "Box/Stars");
  selectedRating = 0;
  // Works through starsParent, so it must follow that lookup.
  SetStars(0);

  rateButton = ScreenParts::Get<AnimatedUiElement>(gameObject(), "Box/RateButton");
  rateButtonLight = ScreenParts::Child(*this, "Box/RateButton/LightMask");
  if (AnimatedUiElement* button = rateButton.get()) {
    button->SetImportance(AnimatedUiElement::Importance::NORMAL);
  }
  ScreenParts::SetInteractable(ScreenParts::Child(*this, "Box/RateButton"), false);
  ScreenParts::SetActive(rateButtonLight.get(), false);

  closeButton = ScreenParts::Get<engine::OpacityGroup>(gameObject(), "Box/CloseButton");
  if (engine::OpacityGroup* close = closeButton.get()) Ui::MakeInvisible(*close);
  // A wait left from an earlier showing would bring the close button in too early.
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
    // With onCount 3, stars 0 to 2 show their active part, and 3 and 4 the inactive one.
    ScreenParts::SetActive(ScreenParts::Child(star, "Active"), i < onCount);
    ScreenParts::SetActive(ScreenParts::Child(star, "Inactive"), i >= onCount);
  }
}

void RateOffer::OnStarClicked(int index) {
  if (index < 0 || index >= STAR_COUNT) return;
  // Index 3 gives rating 4, the lowest that opens the store page.
  selectedRating = index + 1;
  SetStars(selectedRating);
  engine::GameObject* button = ScreenParts::Child(*this, "Box/RateButton");
  auto* b = button ? button->GetComponent<engine::Button>() : nullptr;
  // Once the button is awake, further presses change only the rating and the stars.
  if (!b || b->interactable()) return;
  b->SetInteractable(true);
  if (AnimatedUiElement* animated = rateButton.get()) {
    animated->SetImportance(AnimatedUiElement::Importance::HIGH);
  }
  ScreenParts::SetActive(rateButtonLight.get(), true);
}

void RateOffer::OnRateClicked() {
  // A rating of any size counts as accepting the offer, even when no store page follows.
  if (OfferManager::instance) OfferManager::instance->OnRateOfferAccepted();
  OnCloseClicked();
  if (selectedRating >= STORE_RATING_FROM) SocialManager::OpenRatePage(false);
}

void RateOffer::OnCloseClicked() {
  if (UiManagerBase::main) UiManagerBase::main->Hide<RateOffer>(false, true, 1);
}

ENGINE_REGISTER_COMPONENT(RateOffer)
