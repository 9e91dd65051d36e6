#pragma once
// The win screen of a bonus level.
#include "ui/framework/UiElement.h"

class BonusWinMenu : public UiElement {
  ENGINE_COMPONENT(BonusWinMenu)
};
