#pragma once
// The key counter (the child "Keys" of "Inventory"), shown and hidden by its active flag.
#include "engine/core/GameObject.h"
#include "ui/framework/UiElement.h"

class KeyGroup : public UiElement {
  ENGINE_COMPONENT(KeyGroup)
 public:
  void Init() {}
  void Show() { gameObject()->SetActive(true); }
  void Hide() { gameObject()->SetActive(false); }
  bool IsShowing() const { return gameObject()->activeSelf(); }
};
