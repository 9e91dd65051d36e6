/*
 * Declares the easing choices, the function that evaluates them and their text names. A tween
 * record keeps an Ease and an overshoot, and TweenSystem::Render hands both to EaseValue unless
 * the tween has a curve.
 */
#pragma once
// Easing functions: map a tween's linear progress 0..1 to its shaped progress.
#include <cstdint>

#include "engine/assets/TypeRegistry.h"

namespace engine {

// The order matters: EaseValue finds the family by arithmetic from InSine, so each family must
// stay as In, Out, InOut without gaps, and a new one goes between or after whole triples.
enum class Ease : std::uint8_t {
  // Render looks up the default each time it draws a value, so a changed default also reaches
  // running tweens.
  Unset,  // the library's configured default (TweenSystem::defaultEase)
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  // Back and elastic shapes leave 0..1 on the way, so the tweened value passes beyond its start or
  // end.
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// Overshoot of the back easings.
inline constexpr float kDefaultOvershoot = 1.70158f;

// The shaped progress at t in 0..1; Unset reads as Linear here (the caller resolves defaults).
float EaseValue(Ease ease, float t, float overshoot = kDefaultOvershoot);

}  // namespace engine

// A new enumerator needs its own entry in this list.
ENGINE_ENUM_NAMES(engine::Ease, {"Unset", engine::Ease::Unset}, {"Linear", engine::Ease::Linear},
                  {"InSine", engine::Ease::InSine}, {"OutSine", engine::Ease::OutSine},
                  {"InOutSine", engine::Ease::InOutSine}, {"InQuad", engine::Ease::InQuad},
                  {"OutQuad", engine::Ease::OutQuad}, {"InOutQuad", engine::Ease::InOutQuad},
                  {"InCubic", engine::Ease::InCubic}, {"OutCubic", engine::Ease::OutCubic},
                  {"InOutCubic", engine::Ease::InOutCubic}, {"InQuart", engine::Ease::InQuart},
                  {"OutQuart", engine::Ease::OutQuart}, {"InOutQuart", engine::Ease::InOutQuart},
                  {"InQuint", engine::Ease::InQuint}, {"OutQuint", engine::Ease::OutQuint},
                  {"InOutQuint", engine::Ease::InOutQuint}, {"InExpo", engine::Ease::InExpo},
                  {"OutExpo", engine::Ease::OutExpo}, {"InOutExpo", engine::Ease::InOutExpo},
                  {"InCirc", engine::Ease::InCirc}, {"OutCirc", engine::Ease::OutCirc},
                  {"InOutCirc", engine::Ease::InOutCirc}, {"InBack", engine::Ease::InBack},
                  {"OutBack", engine::Ease::OutBack}, {"InOutBack", engine::Ease::InOutBack},
                  {"InElastic", engine::Ease::InElastic}, {"OutElastic", engine::Ease::OutElastic},
                  {"InOutElastic", engine::Ease::InOutElastic},
                  {"InBounce", engine::Ease::InBounce}, {"OutBounce", engine::Ease::OutBounce},
                  {"InOutBounce", engine::Ease::InOutBounce})
