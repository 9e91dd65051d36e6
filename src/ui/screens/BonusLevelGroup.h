#pragma once
// The banner that announces a bonus level.
#include "ui/framework/UiElement.h"

class BonusLevelGroup : public UiElement {
  ENGINE_COMPONENT(BonusLevelGroup)
};
