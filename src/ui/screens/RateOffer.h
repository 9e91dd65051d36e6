#pragma once
// The offer to rate the game: five stars and a rate button that wakes up at the first star. Four
// or five stars send the player to the store's rating page; fewer only close the offer. The close
// button appears after a few seconds.
#include "engine/core/Routine.h"
#include "engine/ui/OpacityGroup.h"
#include "ui/framework/AnimatedUiElement.h"
#include "ui/framework/UiElement.h"

class RateOffer : public UiElement {
  ENGINE_COMPONENT(RateOffer)
 public:
  static constexpr int STAR_COUNT = 5;
  static constexpr int STORE_RATING_FROM = 4;
  static constexpr float CLOSE_BUTTON_DELAY = 3.0f;  // unscaled time

  int selectedRating = 0;
  engine::Ref<engine::GameObject> box;          // "Box"
  engine::Ref<engine::GameObject> starsParent;  // "Box/Stars", stars "0" to "4"
  engine::Ref<AnimatedUiElement> rateButton;    // "Box/RateButton"
  engine::Ref<engine::GameObject> rateButtonLight;
  engine::Ref<engine::OpacityGroup> closeButton;

  void Start() override;
  void OnShow() override;

  // A star press; an index outside the five stars is ignored.
  void OnStarClicked(int index);
  void OnRateClicked();
  void OnCloseClicked();

 private:
  void SetStars(int onCount);
  engine::Routine ShowCloseButtonLater();
  bool bound_ = false;
};
