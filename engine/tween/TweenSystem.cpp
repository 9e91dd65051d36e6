/*
 * Runs tweens and sequences from one pool of records. Each frame AfterLateUpdate advances the
 * top-level ones; Goto turns elapsed time into a loop and a position, Render writes the value, and
 * for a sequence RenderSequence calls Goto on the children. User callbacks may kill a tween and
 * reuse its record, so the generation is compared again after them. References to records are held
 * across callbacks that may allocate, so growing records_ must not move its elements.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

TweenSystem* TweenSystem::current_ = nullptr;

TweenSystem::TweenSystem() {
  assert(!current_ && "Only one TweenSystem may exist at a time");
  current_ = this;
  records_.emplace_back();  // index 0 stays dead, so a default handle is inactive
  SetCapacity(kDefaultTweens, kDefaultSequences);
  Runtime::current().AddSystem(this);
}

TweenSystem::~TweenSystem() {
  // The runtime may already be gone at shutdown.
  if (Runtime::exists()) Runtime::current().RemoveSystem(this);
  current_ = nullptr;
}

TweenSystem& TweenSystem::current() {
  assert(current_ && "No TweenSystem exists");
  return *current_;
}

bool TweenSystem::exists() {
  return current_ != nullptr;
}

// The pool only grows. Lower numbers just bring the warning sooner. SetCapacity(200, 50) asks for
// 251 records, one of them the dead index 0.
void TweenSystem::SetCapacity(int tweens, int sequences) {
  tweenCapacity_ = std::max(tweens, 0);
  sequenceCapacity_ = std::max(sequences, 0);
  auto wanted = static_cast<std::size_t>(tweenCapacity_ + sequenceCapacity_ + 1);
  while (records_.size() < wanted) {
    free_.push_back(static_cast<std::uint32_t>(records_.size()));
    records_.emplace_back();
  }
  active_.reserve(wanted);
}

// Unlike Kill, this runs no onKill callbacks. Find skips children already released along with
// their sequence.
void TweenSystem::KillAll() {
  for (ActiveEntry e : std::vector<ActiveEntry>(active_)) {
    if (Find(e.index, e.generation)) Release(e.index);
  }
  active_.clear();
}

TweenRecord* TweenSystem::Find(std::uint32_t index, std::uint32_t generation) {
  if (index == 0 || index >= records_.size()) return nullptr;
  TweenRecord& r = records_[index];
  return r.alive && r.generation == generation ? &r : nullptr;
}

Tween TweenSystem::Allocate(bool sequence) {
  std::uint32_t index;
  if (free_.empty()) {
    index = static_cast<std::uint32_t>(records_.size());
    records_.emplace_back();
  } else {
    index = free_.back();
    free_.pop_back();
  }
  TweenRecord& r = records_[index];
  std::uint32_t generation = r.generation;
  r = TweenRecord{};
  // The generation must survive the reset, or old handles to this slot would match again.
  r.generation = generation;
  r.alive = true;
  r.isSequence = sequence;
  (sequence ? liveSequences_ : liveTweens_) += 1;
  if (!warnedCapacity_ && (liveTweens_ > tweenCapacity_ || liveSequences_ > sequenceCapacity_)) {
    warnedCapacity_ = true;
    Log::Warning("Tween capacity exceeded (" + std::to_string(liveTweens_) + " tweens, " +
                 std::to_string(liveSequences_) + " sequences running): raise SetCapacity");
  }
  active_.push_back({index, generation});
  return Tween(index, generation);
}

// Frees a record and, for a sequence, its children, without calling any callback. The alive check
// keeps an index from entering the free list twice, and the raised generation turns existing
// handles inactive.
void TweenSystem::Release(std::uint32_t index) {
  TweenRecord& r = records_[index];
  if (!r.alive) return;
  r.alive = false;
  r.generation += 1;
  (r.isSequence ? liveSequences_ : liveTweens_) -= 1;
  for (const TweenRecord::Item& item : r.items) {
    if (item.tween && Find(item.tween, item.generation)) Release(item.tween);
  }
  // Drop the captured state now rather than at reuse.
  r.items.clear();
  r.get = nullptr;
  r.set = nullptr;
  r.onStart = r.onUpdate = r.onStepComplete = r.onComplete = r.onKill = nullptr;
  r.curve = AnimationCurve();
  free_.push_back(index);
}

void TweenSystem::Kill(std::uint32_t index, bool complete) {
  TweenRecord& r = records_[index];
  // Children of a sequence are controlled only through the sequence.
  if (!r.alive || r.nested) return;
  if (complete) {
    Complete(index);
    return;
  }
  // Taken out first because Release clears it, and called last so that the callback already sees
  // the tween as inactive.
  Tween::Callback onKill = std::move(r.onKill);
  Release(index);
  if (onKill) onKill();
}

// With a delay of 0.2 and three loops of 0.5 s the end is 1.7. An endless tween with two completed
// loops is cut to three, so that Goto can finish it.
void TweenSystem::Complete(std::uint32_t index) {
  TweenRecord& r = records_[index];
  if (!r.alive || r.nested) return;
  int loops = r.loops < 0 ? r.completedLoops + 1 : r.loops;
  double end = r.delay + static_cast<double>(r.duration) * loops;
  if (r.loops < 0) r.loops = loops;  // ends at the end of this loop
  std::uint32_t generation = r.generation;
  Goto(index, end);
  // A callback may have ended the tween already, and the slot may hold another one.
  if (r.alive && r.generation == generation) Kill(index, false);
}

// The delay runs again, but started and the captured start value stay, so onStart is not called a
// second time.
void TweenSystem::Restart(std::uint32_t index) {
  TweenRecord& r = records_[index];
  if (!r.alive || r.nested) return;
  Rewind(index);
  r.playing = true;
}

int TweenSystem::ForTarget(const Object* target, const std::function<void(std::uint32_t)>& fn) {
  if (!target) return 0;
  int count = 0;
  // Works on a copy because fn may start tweens, which changes active_.
  for (ActiveEntry e : std::vector<ActiveEntry>(active_)) {
    TweenRecord* r = Find(e.index, e.generation);
    if (!r || r->nested || r->target != target || TargetGone(*r)) continue;
    ++count;
    fn(e.index);
  }
  return count;
}

float TweenSystem::FullDuration(const TweenRecord& r) const {
  if (r.loops < 0) return -1;
  return r.delay + r.duration * static_cast<float>(r.loops);
}

// Moves a tween under a sequence's clock. Dead handles, children that already have a sequence and
// the sequence itself are refused, leaving everything unchanged. The caller must have checked the
// sequence handle, since only its index arrives here.
void TweenSystem::Adopt(std::uint32_t sequence, Tween child, float at) {
  TweenRecord* s = Find(sequence, records_[sequence].generation);
  TweenRecord* c = Find(child.index_, child.generation_);
  if (!s || !c || c->nested || child.index_ == sequence) return;
  c->nested = true;
  c->elapsed = 0;
  if (c->loops < 0) c->loops = 1;  // a sequence needs an end to its children
  s->items.push_back({at, child.index_, child.generation_, nullptr});
  s->duration = std::max(s->duration, at + FullDuration(*c));
  s->lastInsertAt = at;
}

// A new object could sit at the old address, so the slot's generation is compared as well as the
// pointer.
bool TweenSystem::TargetGone(const TweenRecord& r) const {
  if (!r.target) return false;
  const ObjectTable::Slot& slot = ObjectTable::At(r.targetSlot);
  return slot.generation != r.targetGeneration || slot.object != r.target;
}

// --- the frame --------------------------------------------------------------------------------

void TweenSystem::AfterLateUpdate() {
  float scaled = Time::deltaTime();
  float unscaled = Time::unscaledDeltaTime();
  // Tweens made by callbacks during this pass start moving next frame.
  std::size_t count = active_.size();
  // Uses an index and a copied entry, as callbacks can append to active_ and reallocate it.
  for (std::size_t i = 0; i < count; ++i) {
    ActiveEntry e = active_[i];
    TweenRecord* r = Find(e.index, e.generation);
    if (r && !r->nested && r->playing) Advance(e.index, r->unscaled ? unscaled : scaled);
  }
  std::erase_if(active_, [this](ActiveEntry e) {
    TweenRecord* r = Find(e.index, e.generation);
    return !r || r->nested;
  });
}

void TweenSystem::Advance(std::uint32_t index, double seconds) {
  TweenRecord& r = records_[index];
  if (TargetGone(r)) {
    Release(index);  // safe mode: the target is gone, so are its callbacks
    return;
  }
  std::uint32_t generation = r.generation;
  bool finished = Goto(index, r.elapsed + seconds);
  // A natural end also goes through Kill, so onKill follows onComplete.
  if (finished && r.alive && r.generation == generation) Kill(index, false);
}

void TweenSystem::Start(TweenRecord& r) {
  r.started = true;
  if (!r.isSequence && !r.captured) {
    r.captured = true;
    if (r.get) r.from = r.get();
    if (!r.relative) {
      r.to = r.end;
    } else if (r.slerp) {
      // Rotations combine by multiplication, not by adding components.
      Quat q = TweenValue<Quat>::Unpack(r.from) * TweenValue<Quat>::Unpack(r.end);
      r.to = TweenValue<Quat>::Pack(q);
    } else {
      r.to = r.from + r.end;
    }
  }
  if (r.onStart) r.onStart();
}

// Moves a record to an absolute time and returns true when it finished or vanished in a callback,
// so callers must check the generation before using it again. With a delay of 0.2 and 0.5 s loops,
// elapsed 1.3 gives active 1.1, loop 2 and position 0.1.
bool TweenSystem::Goto(std::uint32_t index, double elapsed) {
  TweenRecord& r = records_[index];
  std::uint32_t generation = r.generation;
  auto gone = [&] { return !r.alive || r.generation != generation; };
  r.elapsed = elapsed;
  double active = elapsed - r.delay;
  if (active < 0) {
    if (r.started) Rewind(index);
    // Rewind zeroes elapsed; without setting it again a restarted tween would never get through
    // its delay.
    r.elapsed = elapsed;
    return false;
  }
  if (!r.started) {
    Start(r);
    if (gone()) return true;
  }

  double d = r.duration;
  int loop = 0;
  double position = d;
  bool finished = r.loops >= 0;
  if (d > 0) {
    loop = static_cast<int>(std::floor(active / d));
    position = active - loop * d;
    finished = r.loops >= 0 && loop >= r.loops;
    if (finished) {
      // Stay at the end of the last loop instead of the start of one more.
      loop = r.loops - 1;
      position = d;
    }
  } else if (r.loops >= 0) {
    loop = std::max(r.loops - 1, 0);
  }

  if (loop < r.completedLoops) r.completedLoops = loop;  // moved back by a sequence
  // A long frame can pass several loops: each is rendered at its end and reported, so a 0.35 s
  // step over 0.1 s loops reports three.
  while (r.completedLoops < loop) {
    Render(index, r.completedLoops, d);
    if (gone()) return true;
    r.completedLoops += 1;
    // Yoyo children stay at their ends, since the next loop plays back from there.
    if (r.isSequence && r.loopType != LoopType::Yoyo) RewindChildren(index);
    if (r.onStepComplete) r.onStepComplete();
    if (gone()) return true;
  }
  Render(index, loop, position);
  if (gone()) return true;
  if (r.onUpdate) r.onUpdate();
  if (gone()) return true;
  if (!finished) return false;
  r.completedLoops = std::max(r.loops, 1);
  // The loop above stops one short, so the last loop is reported here.
  if (r.onStepComplete) r.onStepComplete();
  if (gone()) return true;
  if (r.onComplete) r.onComplete();
  return true;
}

void TweenSystem::Render(std::uint32_t index, int loop, double position) {
  TweenRecord& r = records_[index];
  bool backwards = r.loopType == LoopType::Yoyo && loop % 2 == 1;
  if (r.isSequence) {
    RenderSequence(index, backwards ? r.duration - position : position);
    return;
  }
  // A zero duration shows the end value and avoids dividing by zero.
  float f = r.duration > 0 ? static_cast<float>(position / r.duration) : 1.0f;
  if (backwards) f = 1 - f;
  float e = r.curve.empty()
                ? EaseValue(r.ease == Ease::Unset ? defaultEase : r.ease, f, r.overshoot)
                : r.curve.Evaluate(f);
  Vec4 value;
  if (r.slerp) {
    Quat q = glm::slerp(TweenValue<Quat>::Unpack(r.from), TweenValue<Quat>::Unpack(r.to), e);
    value = TweenValue<Quat>::Pack(q);
  } else {
    float base = r.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f;
    // Incremental from 0 to 10, halfway through loop 2 with linear ease, gives 10 * 2.5 = 25.
    value = r.from + (r.to - r.from) * (base + e);
  }
  if (r.set) r.set(value);
}

void TweenSystem::RenderSequence(std::uint32_t index, double local) {
  TweenRecord& s = records_[index];
  std::uint32_t generation = s.generation;
  double prev = s.sequencePrev;
  bool forward = local >= prev;
  // Items added by callbacks during this pass wait for the next one.
  std::size_t n = s.items.size();
  // Forward in insertion order, backward in reverse, so that the value of the earliest item on
  // a shared target is the one left standing when rewinding.
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t i = forward ? k : n - 1 - k;
    float at = s.items[i].at;
    std::uint32_t child = s.items[i].tween;
    if (!child) {
      // A callback fires when time passes over it forwards, with the window open at prev and
      // closed at local, so consecutive steps don't fire it twice. Playing backwards fires none.
      if (forward && at > prev && at <= local && s.items[i].callback) {
        Tween::Callback fn = s.items[i].callback;  // it may add items to this sequence
        fn();
      }
    } else if (TweenRecord* c = Find(child, s.items[i].generation)) {
      double t = local - at;
      if (TargetGone(*c)) {
        Release(child);
      } else if (t < 0) {
        if (c->started && c->elapsed > 0) Rewind(child);
      } else {
        t = std::min(t, static_cast<double>(FullDuration(*c)));
        // A finished child stays clamped at its full length, so t equals elapsed and it is left
        // alone, which keeps it from completing again or overwriting later items.
        if (!c->started || t != c->elapsed) Goto(child, t);
      }
    }
    if (!s.alive || s.generation != generation) return;
  }
  s.sequencePrev = local;
}

void TweenSystem::RewindChildren(std::uint32_t index) {
  TweenRecord& s = records_[index];
  for (std::size_t k = s.items.size(); k-- > 0;) {
    const TweenRecord::Item& item = s.items[k];
    if (item.tween && Find(item.tween, item.generation)) Rewind(item.tween);
  }
  // Below zero, so that a callback at time 0 fires again on the next pass.
  s.sequencePrev = -1;
}

void TweenSystem::Rewind(std::uint32_t index) {
  TweenRecord& r = records_[index];
  r.elapsed = 0;
  r.completedLoops = 0;
  if (r.isSequence) {
    RewindChildren(index);
  } else if (r.captured) {
    // Before capture there is no start value to write back.
    Render(index, 0, 0);
  }
}

}  // namespace engine
