#pragma once
// The settings switches. Closing it, by the back key too, goes through the UI manager.
#include "ui/framework/UiElement.h"

class SettingsMenu : public UiElement {
  ENGINE_COMPONENT(SettingsMenu)
 public:
  bool HandleBackButton() override;
};
