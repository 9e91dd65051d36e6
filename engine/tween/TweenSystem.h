#pragma once
// The tween system: owns every tween and sequence and advances them once per frame after the
// late updates, each on scaled or unscaled time. One exists per runtime; the app makes it after
// the runtime and drops it before.
//
// Capacity is sized up front (SetCapacity) so that play does not grow memory; going past it still
// works, with one warning.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"

namespace engine {

// One tween or sequence. Internal to the tween module: reach it through Tween handles.
struct TweenRecord {
  struct Item {  // an entry of a sequence's timeline
    float at = 0;
    std::uint32_t tween = 0;  // record index; 0 for a callback
    std::uint32_t generation = 0;
    Tween::Callback callback;
  };

  std::uint32_t generation = 1;
  bool alive = false;
  bool isSequence = false;
  bool nested = false;  // owned by a sequence
  bool playing = true;
  bool started = false;
  bool captured = false;  // start value read
  bool unscaled = false;
  bool relative = false;
  bool slerp = false;

  Ease ease = Ease::Unset;
  float overshoot = kDefaultOvershoot;
  AnimationCurve curve;  // used when it has keys
  float delay = 0;
  float duration = 0;  // one loop
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  double elapsed = 0;  // delay included
  int completedLoops = 0;

  Vec4 from{0}, to{0}, end{0};
  std::function<Vec4()> get;
  std::function<void(const Vec4&)> set;

  const Object* target = nullptr;
  std::uint32_t targetSlot = 0, targetGeneration = 0;

  Tween::Callback onStart, onUpdate, onStepComplete, onComplete, onKill;

  std::vector<Item> items;  // sequences
  float lastInsertAt = 0;
  double sequencePrev = -1;  // local time last rendered
};

class TweenSystem final : public EngineSystem {
 public:
  static constexpr int kDefaultTweens = 200;
  static constexpr int kDefaultSequences = 50;

  TweenSystem();
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  static TweenSystem& current();
  static bool exists();

  void SetCapacity(int tweens, int sequences);
  int tweenCapacity() const { return tweenCapacity_; }
  int sequenceCapacity() const { return sequenceCapacity_; }
  // Easing of tweens that set none.
  Ease defaultEase = Ease::OutQuad;

  int activeCount() const { return liveTweens_ + liveSequences_; }
  void KillAll();

  // Advances every top-level tween; called by the runtime after the late updates.
  void AfterLateUpdate() override;
  int order() const override { return 100; }

  // --- used by the handles ---
  TweenRecord* Find(std::uint32_t index, std::uint32_t generation);
  Tween Allocate(bool sequence);
  void Kill(std::uint32_t index, bool complete);
  void Complete(std::uint32_t index);
  void Restart(std::uint32_t index);
  int ForTarget(const Object* target, const std::function<void(std::uint32_t)>& fn);
  void Adopt(std::uint32_t sequence, Tween child, float at);
  float FullDuration(const TweenRecord& r) const;  // delay and loops included; < 0: forever

 private:
  void Advance(std::uint32_t index, double seconds);
  // Puts a tween or sequence at an elapsed time (delay included); true once it has finished.
  bool Goto(std::uint32_t index, double elapsed);
  void Render(std::uint32_t index, int loop, double position);
  void RenderSequence(std::uint32_t index, double local);
  // Back to the start values: children in reverse order, so the earliest one wins.
  void Rewind(std::uint32_t index);
  void RewindChildren(std::uint32_t index);
  void Start(TweenRecord& r);
  bool TargetGone(const TweenRecord& r) const;
  void Release(std::uint32_t index);

  static TweenSystem* current_;
  std::deque<TweenRecord> records_;  // stable addresses: callbacks may create tweens mid-update
  std::vector<std::uint32_t> free_;
  struct ActiveEntry {
    std::uint32_t index, generation;
  };
  std::vector<ActiveEntry> active_;  // top-level records in creation order
  int tweenCapacity_ = kDefaultTweens;
  int sequenceCapacity_ = kDefaultSequences;
  int liveTweens_ = 0, liveSequences_ = 0;
  bool warnedCapacity_ = false;
};

}  // namespace engine
