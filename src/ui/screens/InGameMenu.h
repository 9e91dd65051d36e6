#pragma once
// The in-game controls of a common level (restart and skip level).
#include "ui/framework/UiElement.h"

class InGameMenu : public UiElement {
  ENGINE_COMPONENT(InGameMenu)
};
