#pragma once
// The offer to rate the game.
#include "ui/framework/UiElement.h"

class RateOffer : public UiElement {
  ENGINE_COMPONENT(RateOffer)
};
