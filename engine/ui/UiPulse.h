#pragma once
// Makes an element pulse to draw the eye: its scale grows to `scale` and back, forever, on
// unscaled time, while the element is enabled.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace engine {

class UiPulse : public Component {
  ENGINE_COMPONENT(UiPulse)
 public:
  float scale = 1.1f;
  float halfPeriod = 0.5f;  // seconds from rest to the largest size

  static void Reflect(Fields<UiPulse>& f);
  void OnEnable() override;
  void OnDisable() override;

 private:
  Tween tween_;
};

}  // namespace engine
