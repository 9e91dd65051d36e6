#pragma once
// Showing and hiding UI elements through their opacity groups: at once, or by a short fade on
// unscaled time, with the appear or disappear animation of the animated elements inside.
//
//   Ui::Show(group, /*fade*/ true, /*animated*/ true, /*fadeSpeed*/ 1);
//   Ui::Hide(group, false, true, 1);  // an animated hide always fades
//
// An element with a UI root of its own is switched through that root (its object stays active,
// so its scripts keep running); every other element through its active flag.
#include "engine/core/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/ui/OpacityGroup.h"

class Ui {
 public:
  // Seconds of a full fade (opacity 0 to 1 or back) at speed 1.
  static constexpr float ELEMENT_FADE_DURATION = 0.2f;

  static void Show(engine::OpacityGroup& group, bool fade, bool animated, float fadeSpeed);
  static void Hide(engine::OpacityGroup& group, bool fade, bool animated, float fadeSpeed);
  // Continues from the current opacity, so the time shrinks with the distance left.
  static void FadeIn(engine::OpacityGroup& group, float speed, bool nonInteractableTillFullyActive);
  static void FadeOut(engine::OpacityGroup& group, float speed);
  static void MakeVisible(engine::OpacityGroup& group);
  static void MakeInvisible(engine::OpacityGroup& group);
  static void PlayAppearAnimation(engine::GameObject& parent);
  static void PlayDisappearAnimation(engine::GameObject& parent);

  // Active in the hierarchy and, under a UI root, that root enabled.
  static bool IsActive(const engine::GameObject& object);
  static void SetActive(engine::GameObject& object, bool active);

  // A UI hit test at the pointer hits anything.
  static bool IsPointerOverUIObject();
  // As above, but the on-screen joystick's touch area is the play field, not a control.
  static bool IsPointerOverUiControl();

  static const engine::AnimationCurve& GetElasticEase();
};
