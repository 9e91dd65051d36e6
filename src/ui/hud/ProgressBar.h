#pragma once
// The level's progress bar.
#include "ui/framework/UiElement.h"

class ProgressBar : public UiElement {
  ENGINE_COMPONENT(ProgressBar)
};
