#pragma once
// The list of challenges, and the page of one.
#include "ui/framework/UiElement.h"

class ChallengesMenu : public UiElement {
  ENGINE_COMPONENT(ChallengesMenu)
 public:
  // Opens the page of the challenge with this 0-based index.
  void ShowChallenge(int /*index*/) {}
};
