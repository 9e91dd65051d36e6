/*
 * Builds ready-made tweens for a transform's position, scale and rotation. Each public function
 * supplies a getter and a setter to On, which wraps them in an object handle, creates the tween
 * and sets its target. Rotations first pass through Rotation, which picks how the start angles are
 * read.
 */
#include "engine/tween/TweenShortcuts.h"

#include <cmath>

namespace engine {
namespace {

// Every shortcut reaches its transform through a handle to the object, so a tween that outlives
// its object touches nothing.
template <class T, class Get, class Set>
Tween On(Transform& transform, Get get, Set set, const T& end, float duration) {
  // The lambdas hold this handle instead of the Transform reference, which would dangle once the
  // object is destroyed.
  Ref<GameObject> object = &transform.gameObject();
  Tween t = Tween::To<T>([object, get] { return object ? get(object->transform()) : T{}; },
                         [object, set](const T& v) {
                           if (object) set(object->transform(), v);
                         },
                         end, duration);
  t.SetTarget(object.get());
  return t;
}

// The start angles moved by whole turns to lie within half a turn of the end.
Vec3 Nearest(const Vec3& from, const Vec3& end) {
  // From 350 to 10 the difference 340 becomes -20, so the start is -10 and the turn covers 20
  // degrees instead of 340. Each axis is handled alone.
  Vec3 out;
  for (int i = 0; i < 3; ++i) {
    float diff = std::remainder(from[i] - end[i], 360.0f);
    out[i] = end[i] + diff;
  }
  return out;
}

// Nearest sits inside the getter, so it works on the angles at the moment the tween starts, not
// when it is created. Only the start is shifted; the end angles are reached exactly as given.
// FastBeyond360 skips this, so 0 to 720 makes two full turns.
template <class Get, class Set>
Tween Rotation(Transform& transform, Get get, Set set, const Vec3& end, float duration,
               RotateMode mode) {
  if (mode == RotateMode::FastBeyond360) return On<Vec3>(transform, get, set, end, duration);
  return On<Vec3>(
      transform, [get, end](Transform& t) { return Nearest(get(t), end); }, set, end, duration);
}

}  // namespace

Tween TweenMove(Transform& transform, const Vec3& end, float duration) {
  return On<Vec3>(
      transform, [](Transform& t) { return t.position(); },
      [](Transform& t, const Vec3& v) { t.setPosition(v); }, end, duration);
}

Tween TweenLocalMove(Transform& transform, const Vec3& end, float duration) {
  return On<Vec3>(
      transform, [](Transform& t) { return t.localPosition(); },
      [](Transform& t, const Vec3& v) { t.setLocalPosition(v); }, end, duration);
}

Tween TweenLocalMoveY(Transform& transform, float end, float duration) {
  return On<float>(
      transform, [](Transform& t) { return t.localPosition().y; },
      [](Transform& t, float y) {
        // The other axes are read again on every step, so tweens on different axes can run
        // together without overwriting each other.
        Vec3 p = t.localPosition();
        t.setLocalPosition({p.x, y, p.z});
      },
      end, duration);
}

Tween TweenScale(Transform& transform, const Vec3& end, float duration) {
  return On<Vec3>(
      transform, [](Transform& t) { return t.localScale(); },
      [](Transform& t, const Vec3& v) { t.setLocalScale(v); }, end, duration);
}

Tween TweenScale(Transform& transform, float end, float duration) {
  // One factor for all three axes.
  return TweenScale(transform, Vec3(end), duration);
}

Tween TweenScaleX(Transform& transform, float end, float duration) {
  return On<float>(
      transform, [](Transform& t) { return t.localScale().x; },
      [](Transform& t, float x) {
        Vec3 s = t.localScale();
        t.setLocalScale({x, s.y, s.z});
      },
      end, duration);
}

Tween TweenScaleY(Transform& transform, float end, float duration) {
  return On<float>(
      transform, [](Transform& t) { return t.localScale().y; },
      [](Transform& t, float y) {
        Vec3 s = t.localScale();
        t.setLocalScale({s.x, y, s.z});
      },
      end, duration);
}

// Angles are interpolated per axis as a Vec3, not as a quaternion, and the setter may receive
// values outside 0..360.
Tween TweenRotate(Transform& transform, const Vec3& end, float duration, RotateMode mode) {
  return Rotation(
      transform, [](Transform& t) { return t.eulerAngles(); },
      [](Transform& t, const Vec3& v) { t.setEulerAngles(v); }, end, duration, mode);
}

Tween TweenLocalRotate(Transform& transform, const Vec3& end, float duration, RotateMode mode) {
  return Rotation(
      transform, [](Transform& t) { return t.localEulerAngles(); },
      [](Transform& t, const Vec3& v) { t.setLocalEulerAngles(v); }, end, duration, mode);
}

}  // namespace engine
