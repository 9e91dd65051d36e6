#pragma once
// A slider: a value between minValue and maxValue set by pressing or dragging along the element
// (left to right, or bottom to top). fillRect grows from the start edge to the value and
// handleRect sits on it; both are positioned through their anchors. Listeners hear each change.
#include <functional>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiRect.h"

namespace engine {

enum class SliderDirection : std::uint8_t { LeftToRight, BottomToTop };

class Slider : public Component, public PointerHandler {
  ENGINE_COMPONENT(Slider)
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<UiRect> fillRect;
  Ref<UiRect> handleRect;
  bool interactable = true;

  static void Reflect(Fields<Slider>& f);

  float value() const { return value_; }
  // Clamped to the range (and rounded with wholeNumbers); listeners hear of a change only when
  // notify is set.
  void SetValue(float value, bool notify = true);
  // 0 at minValue, 1 at maxValue.
  float normalizedValue() const;
  void AddListener(std::function<void(float)> onChanged) {
    listeners_.push_back(std::move(onChanged));
  }

  void OnEnable() override { RefreshVisuals(); }
  std::uint32_t pointerEvents() const override { return kDown | kBeginDrag | kDrag; }
  void OnPointerDown(const PointerEvent& e) override { Follow(e.position); }
  void OnDrag(const PointerEvent& e) override { Follow(e.position); }

 private:
  void Follow(Vec2 screen);
  void RefreshVisuals();
  float value_ = 0;
  std::vector<std::function<void(float)>> listeners_;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::SliderDirection, {"LeftToRight", engine::SliderDirection::LeftToRight},
                  {"BottomToTop", engine::SliderDirection::BottomToTop})
