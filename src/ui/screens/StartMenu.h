#pragma once
// The ready screen of a common level. Its payload is the delay in seconds (a float) before
// its bottom bar slides in.
#include "ui/framework/UiElement.h"

class StartMenu : public UiElement {
  ENGINE_COMPONENT(StartMenu)
 public:
  bool OnShowRequiresData() override { return true; }
};
