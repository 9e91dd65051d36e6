#pragma once
// A button: clicked when the pointer goes down and up on it without dragging, if it and every
// opacity group above it are interactable. While pressed its graphic takes the pressed tint;
// when not interactable, the disabled tint.
#include <functional>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Button : public Component, public PointerHandler {
  ENGINE_COMPONENT(Button)
 public:
  Ref<Graphic> targetGraphic;  // empty: the graphic of this object
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  static void Reflect(Fields<Button>& f);

  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  // Interactable itself and allowed by the opacity groups above.
  bool IsInteractable() const;
  bool pressed() const { return pressed_; }

  void AddListener(std::function<void()> onClick) { listeners_.push_back(std::move(onClick)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // Runs the click listeners as a click would.
  void Click();

  void OnEnable() override { RefreshLook(); }
  std::uint32_t pointerEvents() const override { return kDown | kUp | kClick; }
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnPointerClick(const PointerEvent&) override;

 private:
  void RefreshLook();
  bool interactable_ = true;
  bool pressed_ = false;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
