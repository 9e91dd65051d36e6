#pragma once
// A bottom button of the start menu, coloured with the game's signature colour.
#include "ui/framework/UiElement.h"

class StartMenuBottomButton : public UiElement {
  ENGINE_COMPONENT(StartMenuBottomButton)
 public:
  void Start() override;
};
