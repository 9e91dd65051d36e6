#pragma once
// The key counter (the child "Keys" of "Inventory"), shown and hidden by its active flag: three
// slots, each showing an active key while fewer than keyCount are before it. A key picked up
// shows the counter, with a sound and a pop of the slot it fills.
#include <array>

#include "engine/core/GameObject.h"
#include "ui/framework/UiElement.h"

class KeyGroup : public UiElement {
  ENGINE_COMPONENT(KeyGroup)
 public:
  bool listenersInitialized = false;
  std::array<engine::Ref<engine::GameObject>, 3> keys;
  int keyCount = 0;

  static void Reflect(engine::Fields<KeyGroup>& f);

  void Init();
  void Show() { gameObject()->SetActive(true); }
  void Hide() { gameObject()->SetActive(false); }
  bool IsShowing() const { return gameObject()->activeSelf(); }

 private:
  void OnKeysAdded(int count);
  void ShowKeys();
};
