#pragma once
// A toggle: each click flips isOn; its check graphic shows while on.
#include <functional>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Toggle : public Component, public PointerHandler {
  ENGINE_COMPONENT(Toggle)
 public:
  Ref<Graphic> checkGraphic;
  bool interactable = true;

  static void Reflect(Fields<Toggle>& f);

  bool isOn() const { return isOn_; }
  // Sets the state; listeners hear of a change only when notify is set.
  void SetIsOn(bool on, bool notify = true);
  void AddListener(std::function<void(bool)> onChanged) {
    listeners_.push_back(std::move(onChanged));
  }

  void OnEnable() override { RefreshCheck(); }
  std::uint32_t pointerEvents() const override { return kClick; }
  void OnPointerClick(const PointerEvent&) override;

 private:
  void RefreshCheck();
  bool isOn_ = false;
  std::vector<std::function<void(bool)>> listeners_;
};

}  // namespace engine
