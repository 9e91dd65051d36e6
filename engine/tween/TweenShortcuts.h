#pragma once
// Tweens of a scene object's transform. Each is bound to the object (SetTarget), so it dies
// quietly with it and answers Tween::Kill(object) and Tween::Complete(object).
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace engine {

enum class RotateMode : std::uint8_t {
  Fast,           // the shortest way to the end angles
  FastBeyond360,  // straight from the start to the end angles, whole turns included (and relative)
};

Tween TweenMove(Transform& transform, const Vec3& end, float duration);
Tween TweenLocalMove(Transform& transform, const Vec3& end, float duration);
Tween TweenLocalMoveY(Transform& transform, float end, float duration);
Tween TweenScale(Transform& transform, const Vec3& end, float duration);
Tween TweenScale(Transform& transform, float end, float duration);
Tween TweenScaleX(Transform& transform, float end, float duration);
Tween TweenScaleY(Transform& transform, float end, float duration);
// Euler degrees, world or local.
Tween TweenRotate(Transform& transform, const Vec3& end, float duration,
                  RotateMode mode = RotateMode::Fast);
Tween TweenLocalRotate(Transform& transform, const Vec3& end, float duration,
                       RotateMode mode = RotateMode::Fast);

}  // namespace engine
