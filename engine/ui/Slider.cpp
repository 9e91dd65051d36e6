/*
 * Maps a pointer position to a value, and the value back to anchors. Press and drag both call
 * Follow, which turns the screen point into a share of the element's length and passes the result
 * to SetValue; that stores it, updates the visuals and then tells the listeners.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/ui/OpacityGroup.h"

namespace engine {

void Slider::Reflect(Fields<Slider>& f) {
  f.Add("minValue", &Slider::minValue)
      .Add("maxValue", &Slider::maxValue)
      .Add("wholeNumbers", &Slider::wholeNumbers)
      .Add("direction", &Slider::direction)
      .Add("fillRect", &Slider::fillRect)
      .Add("handleRect", &Slider::handleRect)
      .Add("interactable", &Slider::interactable)
      .Add("value", &Slider::value_);
}
ENGINE_REGISTER_COMPONENT(Slider)

float Slider::normalizedValue() const {
  return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0;
}

void Slider::SetValue(float value, bool notify) {
  // A reversed range is put in order first, because std::clamp is undefined when its low bound
  // exceeds its high one.
  float v = std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  // NaN passes through the clamp, so it is caught here and the old value kept.
  if (v == value_ || std::isnan(v)) {
    RefreshVisuals();
    return;
  }
  value_ = v;
  RefreshVisuals();
  if (!notify) return;
  auto listeners = listeners_;  // a listener may add another
  for (auto& listener : listeners) listener(value_);
}

void Slider::Follow(Vec2 screen) {
  if (!interactable || !OpacityGroup::AllowsInteraction(*gameObject())) return;
  auto* rect = GetComponent<UiRect>();
  if (!rect) return;
  Vec2 local = rect->ScreenToLocal(screen);
  const Rect& r = rect->rect();
  bool across = direction == SliderDirection::LeftToRight;
  float length = across ? r.width : r.height;
  if (length <= 0) return;
  // Rectangle coordinates start at the pivot: with width 200 and a centred pivot, r.x is -100, so
  // local.x of 50 gives 0.75.
  float t = ((across ? local.x - r.x : local.y - r.y)) / length;
  SetValue(minValue + std::clamp(t, 0.0f, 1.0f) * (maxValue - minValue));
}

void Slider::RefreshVisuals() {
  int axis = direction == SliderDirection::LeftToRight ? 0 : 1;
  float t = std::clamp(normalizedValue(), 0.0f, 1.0f);
  if (UiRect* fill = fillRect.get()) {
    fill->anchorMin[axis] = 0;
    fill->anchorMax[axis] = t;
  }
  if (UiRect* handle = handleRect.get()) handle->anchorMin[axis] = handle->anchorMax[axis] = t;
}

}  // namespace engine
