#pragma once
// The gem counter (the child "Gems" of "Inventory"), shown and hidden by its active flag.
#include "engine/core/GameObject.h"
#include "ui/framework/UiElement.h"

class GemGroup : public UiElement {
  ENGINE_COMPONENT(GemGroup)
 public:
  void Init() {}
  void Show() { gameObject()->SetActive(true); }
  void Hide() { gameObject()->SetActive(false); }
  bool IsShowing() const { return gameObject()->activeSelf(); }
};
