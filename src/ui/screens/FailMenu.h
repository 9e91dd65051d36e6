#pragma once
// The fail screen; its payload is the level's Fail record.
#include "ui/framework/UiElement.h"

class FailMenu : public UiElement {
  ENGINE_COMPONENT(FailMenu)
 public:
  bool OnShowRequiresData() override { return true; }
};
