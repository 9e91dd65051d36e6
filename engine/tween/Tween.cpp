/*
 * Implements the handles through which callers set up and control tweens and sequences. A handle
 * holds only an index and a generation; each call looks the record up again through TweenSystem,
 * so calls on an ended tween do nothing or return a neutral value. Setters write straight into the
 * record, while anything that moves time or ends a tween goes through the system. Sequence methods
 * work out a start time and pass the child to Adopt.
 */
#include "engine/tween/Tween.h"

#include "engine/tween/TweenSystem.h"

namespace engine {

// The exists() check lets handles outlive the system itself.
TweenRecord* Tween::record() const {
  return TweenSystem::exists() ? TweenSystem::current().Find(index_, generation_) : nullptr;
}

// Needs a live TweenSystem. The fresh handle always resolves, so the record is used without a
// check. A duration of zero or less becomes 0, which makes the tween finish on its first step
// after the delay.
Tween Tween::Create(std::function<Vec4()> get, std::function<void(const Vec4&)> set, Vec4 end,
                    float duration, bool slerp) {
  Tween t = TweenSystem::current().Allocate(false);
  TweenRecord* r = t.record();
  r->get = std::move(get);
  r->set = std::move(set);
  r->end = end;
  r->duration = duration > 0 ? duration : 0;
  r->slerp = slerp;
  return t;
}

bool Tween::IsActive() const {
  return record() != nullptr;
}

bool Tween::IsPlaying() const {
  TweenRecord* r = record();
  return r && r->playing;
}

Tween& Tween::SetEase(Ease ease, float overshoot) {
  if (TweenRecord* r = record()) {
    r->ease = ease;
    r->overshoot = overshoot;
    // Render prefers a non-empty curve, so one set earlier must be cleared for the ease to take
    // effect.
    r->curve = AnimationCurve();
  }
  return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
  if (TweenRecord* r = record()) r->curve = curve;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (TweenRecord* r = record()) r->delay = seconds > 0 ? seconds : 0;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (TweenRecord* r = record()) {
    // 0 becomes 1 and any negative count becomes -1.
    r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    r->loopType = type;
  }
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  if (TweenRecord* r = record()) r->unscaled = unscaledTime;
  return *this;
}

Tween& Tween::SetTarget(const Object* target) {
  if (TweenRecord* r = record()) {
    r->target = target;
    if (target) {
      // Slot and generation let the system notice a destroyed target without touching the pointer.
      r->targetSlot = target->slotIndex();
      r->targetGeneration = target->slotGeneration();
    }
  }
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  // Read once, when the tween first starts; changing it later has no effect on the captured end
  // value.
  if (TweenRecord* r = record()) r->relative = relative;
  return *this;
}

Tween& Tween::OnStart(Callback fn) {
  if (TweenRecord* r = record()) r->onStart = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(Callback fn) {
  if (TweenRecord* r = record()) r->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::OnStepComplete(Callback fn) {
  if (TweenRecord* r = record()) r->onStepComplete = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(Callback fn) {
  if (TweenRecord* r = record()) r->onComplete = std::move(fn);
  return *this;
}
Tween& Tween::OnKill(Callback fn) {
  if (TweenRecord* r = record()) r->onKill = std::move(fn);
  return *this;
}

void Tween::Pause() {
  if (TweenRecord* r = record()) r->playing = false;
}
void Tween::Play() {
  if (TweenRecord* r = record()) r->playing = true;
}
void Tween::Restart() {
  if (record()) TweenSystem::current().Restart(index_);
}
void Tween::Complete() {
  if (record()) TweenSystem::current().Complete(index_);
}
void Tween::Kill(bool complete) {
  if (record()) TweenSystem::current().Kill(index_, complete);
}

float Tween::Duration(bool includeLoops) const {
  TweenRecord* r = record();
  if (!r) return 0;
  if (!includeLoops) return r->duration;
  // Three loops of 0.5 s give 1.5; an endless tween gives -1.
  return r->loops < 0 ? -1 : r->duration * static_cast<float>(r->loops);
}

float Tween::Elapsed() const {
  TweenRecord* r = record();
  // Clamped because elapsed includes the delay and is still below it while waiting.
  return r ? static_cast<float>(std::max(0.0, r->elapsed - r->delay)) : 0;
}

int Tween::CompletedLoops() const {
  TweenRecord* r = record();
  return r ? r->completedLoops : 0;
}

int Tween::Kill(const Object* target, bool complete) {
  if (!TweenSystem::exists()) return 0;
  TweenSystem& s = TweenSystem::current();
  return s.ForTarget(target, [&](std::uint32_t i) { s.Kill(i, complete); });
}

int Tween::Complete(const Object* target) {
  if (!TweenSystem::exists()) return 0;
  TweenSystem& s = TweenSystem::current();
  return s.ForTarget(target, [&](std::uint32_t i) { s.Complete(i); });
}

bool Tween::IsTweening(const Object* target) {
  return TweenSystem::exists() &&
         TweenSystem::current().ForTarget(target, [](std::uint32_t) {}) > 0;
}

// --- sequences --------------------------------------------------------------------------------

Sequence Sequence::Create() {
  Tween t = TweenSystem::current().Allocate(true);
  Sequence s;
  // Sequence adds no fields, so copying the base part carries the whole handle over.
  static_cast<Tween&>(s) = t;
  return s;
}

Sequence& Sequence::Append(Tween tween) {
  // Adopt reads the child's delay and loops once to extend the duration, so set them before
  // appending. A 0.5 s tween with a 0.2 s delay moves the next Append to 0.7.
  if (TweenRecord* r = record()) TweenSystem::current().Adopt(index_, tween, r->duration);
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  // Insert also moves lastInsertAt, so Join lines up with whichever tween was added last.
  if (TweenRecord* r = record()) TweenSystem::current().Adopt(index_, tween, r->lastInsertAt);
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
  if (record()) TweenSystem::current().Adopt(index_, tween, atSeconds > 0 ? atSeconds : 0);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (TweenRecord* r = record()) r->duration += seconds > 0 ? seconds : 0;
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  TweenRecord* r = record();
  if (!r || seconds <= 0) return *this;
  // Items, total length and the Join time all shift together to keep their relative timing.
  for (TweenRecord::Item& item : r->items) item.at += seconds;
  r->duration += seconds;
  r->lastInsertAt += seconds;
  return *this;
}

Sequence& Sequence::AppendCallback(Callback fn) {
  // Tween index 0 marks a callback item, as no live tween has that index.
  if (TweenRecord* r = record()) r->items.push_back({r->duration, 0, 0, std::move(fn)});
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, Callback fn) {
  if (TweenRecord* r = record()) {
    r->items.push_back({atSeconds, 0, 0, std::move(fn)});
    // Stretches the sequence so that playback reaches the callback.
    r->duration = std::max(r->duration, atSeconds);
  }
  return *this;
}

}  // namespace engine
