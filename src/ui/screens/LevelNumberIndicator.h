#pragma once
// The level number at the top of the screen: "Level 7", or "Challenge #3" in a challenge.
#include "ui/framework/UiElement.h"

class LevelNumberIndicator : public UiElement {
  ENGINE_COMPONENT(LevelNumberIndicator)
 public:
  void Start() override;

 private:
  void Refresh();
  bool listening_ = false;
};
