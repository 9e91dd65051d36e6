#pragma once
// The level number on the ready screen and during play.
#include "ui/framework/UiElement.h"

class LevelNumberIndicator : public UiElement {
  ENGINE_COMPONENT(LevelNumberIndicator)
};
