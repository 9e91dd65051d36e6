#pragma once
// The score and highscore of a bonus level.
#include "ui/framework/UiElement.h"

class ScoreGroup : public UiElement {
  ENGINE_COMPONENT(ScoreGroup)
};
