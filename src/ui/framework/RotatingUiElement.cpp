/*
 * Runs an endless relative turn while enabled. Disabling kills it and restores the z angle
 * recorded earlier, with x and y set to 0.
 */
#include "ui/framework/RotatingUiElement.h"

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenShortcuts.h"

void RotatingUiElement::Reflect(engine::Fields<RotatingUiElement>& f) {
  f.Add("period", &RotatingUiElement::period).Add("clockWise", &RotatingUiElement::clockWise);
}

void RotatingUiElement::OnEnable() {
  // Recorded before the tween starts, and kept by later enables once it differs from -1.
  if (initialAngle == -1) initialAngle = transform().localEulerAngles().z;
  rotationTweener.Kill();
  // Positive angles about z turn counterclockwise, hence the minus sign for clockwise. A full turn
  // ends at the angle it began with, so the repeats join smoothly.
  float turn = clockWise ? -360.0f : 360.0f;
  rotationTweener =
      engine::TweenLocalRotate(transform(), {0, 0, turn}, period, engine::RotateMode::FastBeyond360)
          .SetRelative()
          .SetEase(engine::Ease::Linear)
          .SetLoops(-1, engine::LoopType::Incremental)
          .SetUpdate(true);
}

void RotatingUiElement::OnDisable() {
  rotationTweener.Kill();
  transform().setLocalEulerAngles({0, 0, initialAngle});
}

ENGINE_REGISTER_COMPONENT(RotatingUiElement)
