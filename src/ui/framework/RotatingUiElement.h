#pragma once
// Turns an element about its z axis for ever, one turn per period, on unscaled time; disabled, it
// goes back to the angle it rested at.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

class RotatingUiElement : public engine::Component {
  ENGINE_COMPONENT(RotatingUiElement)
 public:
  float period = 8;  // seconds per turn
  bool clockWise = true;
  engine::Tween rotationTweener;
  float initialAngle = -1;  // the rest angle about z; -1 until taken

  static void Reflect(engine::Fields<RotatingUiElement>& f);
  void OnEnable() override;
  void OnDisable() override;
};
