#pragma once
// Covers the screen while a rewarded video is being fetched, and swallows the back key while it
// is stacked.
#include "ui/framework/UiElement.h"

class WaitOverlay : public UiElement {
  ENGINE_COMPONENT(WaitOverlay)
 public:
  bool HandleBackButton() override { return true; }
};
