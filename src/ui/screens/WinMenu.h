#pragma once
// The win screen of a common level; its payload is the level's Win record.
#include "ui/framework/UiElement.h"

class WinMenu : public UiElement {
  ENGINE_COMPONENT(WinMenu)
 public:
  bool OnShowRequiresData() override { return true; }
};
