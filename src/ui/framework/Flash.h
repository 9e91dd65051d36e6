#pragma once
// The full-screen white flash of a win. The UI manager drives its opacity group directly; it is
// never stacked.
#include "ui/framework/UiElement.h"

class Flash : public UiElement {
  ENGINE_COMPONENT(Flash)
};
