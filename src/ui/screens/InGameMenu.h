#pragma once
// The controls shown while a common level is played: restart, and skip the
// level for a video.
#include "ui/framework/UiElement.h"

class InGameMenu : public UiElement {
  ENGINE_COMPONENT(InGameMenu)
 public:
  void OnShow() override;
  void OnResetButtonPressed();
  void Start() override;
};
