#pragma once
// Tweens and sequences: a value moved from where it is to an end value over a duration, shaped by
// an easing, with delays, loops and callbacks; a sequence plays tweens, intervals and callbacks on
// one timeline. Both are handles into the TweenSystem that read as inactive once the tween ends
// or is killed, so keeping one past its life is safe.
//
//   Tween::To<float>([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.5f)
//       .SetEase(Ease::OutBack).SetDelay(0.2f).SetLoops(-1, LoopType::Yoyo)
//       .SetUpdate(true /* unscaled */).OnComplete([] { ... });
//   Sequence::Create().Append(a).Join(b).AppendInterval(0.3f).AppendCallback(fn).Insert(0.1f, c);
//
// A tween with a target (SetTarget, set by every shortcut) is killed without error when its
// target is destroyed, and can be found, killed and completed through the target.
#include <cstdint>
#include <functional>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType : std::uint8_t {
  Restart,      // each loop starts again from the start value
  Yoyo,         // every other loop plays backwards
  Incremental,  // each loop continues from where the previous one ended
};

// How values of a type travel through a tween: stored as four floats.
template <class T>
struct TweenValue;

class Tween {
 public:
  using Callback = std::function<void()>;

  Tween() = default;

  // A tween of any value through a getter and a setter. The start value is read when the tween
  // starts (after its delay).
  template <class T, class Get, class Set>
  static Tween To(Get getter, Set setter, const T& end, float duration);

  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }
  bool IsPlaying() const;

  Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
  Tween& SetEase(const AnimationCurve& curve);  // the curve's value over 0..1
  Tween& SetDelay(float seconds);
  // loops < 0: forever.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetUpdate(bool unscaledTime);
  Tween& SetTarget(const Object* target);
  // The end value is taken as an offset from the start value.
  Tween& SetRelative(bool relative = true);

  Tween& OnStart(Callback fn);
  Tween& OnUpdate(Callback fn);
  Tween& OnStepComplete(Callback fn);  // at the end of every loop
  Tween& OnComplete(Callback fn);
  Tween& OnKill(Callback fn);

  void Pause();
  void Play();
  // Back to the start (values included) and playing again.
  void Restart();
  // Jumps to the end, calls its completion and ends; a tween looping forever ends at the end of
  // its current loop.
  void Complete();
  void Kill(bool complete = false);

  float Duration(bool includeLoops = true) const;  // without the delay; < 0: forever
  float Elapsed() const;                           // since its start, delay excluded
  int CompletedLoops() const;

  // By target; each returns how many top-level tweens and sequences it touched.
  static int Kill(const Object* target, bool complete = false);
  static int Complete(const Object* target);
  static bool IsTweening(const Object* target);

  bool operator==(const Tween&) const = default;
  std::uint32_t index() const { return index_; }

 protected:
  friend class TweenSystem;
  Tween(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}
  struct TweenRecord* record() const;

  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;

 private:
  static Tween Create(std::function<Vec4()> get, std::function<void(const Vec4&)> set, Vec4 end,
                      float duration, bool slerp);
};

class Sequence : public Tween {
 public:
  Sequence() = default;
  static Sequence Create();

  // Adds a tween after everything so far; the tween is owned by the sequence from then on.
  Sequence& Append(Tween tween);
  // Adds a tween at the start time of the last appended one.
  Sequence& Join(Tween tween);
  Sequence& Insert(float atSeconds, Tween tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(Callback fn);
  Sequence& InsertCallback(float atSeconds, Callback fn);

 private:
  using Tween::Tween;
  friend class TweenSystem;
};

// --- value types ----------------------------------------------------------------------------

template <>
struct TweenValue<float> {
  static Vec4 Pack(float v) { return {v, 0, 0, 0}; }
  static float Unpack(const Vec4& v) { return v.x; }
};
template <>
struct TweenValue<Vec2> {
  static Vec4 Pack(Vec2 v) { return {v, 0, 0}; }
  static Vec2 Unpack(const Vec4& v) { return {v.x, v.y}; }
};
template <>
struct TweenValue<Vec3> {
  static Vec4 Pack(const Vec3& v) { return {v, 0}; }
  static Vec3 Unpack(const Vec4& v) { return {v.x, v.y, v.z}; }
};
template <>
struct TweenValue<Vec4> {
  static Vec4 Pack(const Vec4& v) { return v; }
  static Vec4 Unpack(const Vec4& v) { return v; }
};
template <>
struct TweenValue<Color> {
  static Vec4 Pack(const Color& c) { return c.ToVec4(); }
  static Color Unpack(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
};
template <>
struct TweenValue<Quat> {  // interpolated along the shortest arc
  static Vec4 Pack(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
  static Quat Unpack(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }
};

template <class T, class Get, class Set>
Tween Tween::To(Get getter, Set setter, const T& end, float duration) {
  using V = TweenValue<T>;
  return Create([getter]() -> Vec4 { return V::Pack(getter()); },
                [setter](const Vec4& v) { setter(V::Unpack(v)); }, V::Pack(end), duration,
                std::is_same_v<T, Quat>);
}

}  // namespace engine
