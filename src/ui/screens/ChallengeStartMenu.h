#pragma once
// The ready screen of a challenge.
#include "ui/framework/UiElement.h"

class ChallengeStartMenu : public UiElement {
  ENGINE_COMPONENT(ChallengeStartMenu)
};
