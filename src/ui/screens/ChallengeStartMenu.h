#pragma once
// The ready screen of a challenge level, shown instead of the start menu: the challenge's number
// and what it asks, the tap-to-play hint, and a home button that leaves the challenge for the
// challenges menu, which then opens on this challenge's page.
#include "ui/framework/UiElement.h"

class ChallengeStartMenu : public UiElement {
  ENGINE_COMPONENT(ChallengeStartMenu)
 public:
  void Start() override;
  void OnShow() override;

  void OnHomeButtonPressed();

 private:
  bool bound_ = false;
};
