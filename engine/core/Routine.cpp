/*
 * Runs coroutines that belong to components. Each co_await goes through await_transform, which
 * records in the promise what to wait for and suspends. The scheduler keeps each coroutine in a
 * slot, runs it at once up to its first wait, and in the frame, fixed-update and end-of-frame
 * passes resumes those whose wait is over. Stopping only marks a slot; the sweep at the end of a
 * pass destroys the coroutine and frees the slot, so a coroutine is not destroyed while it is
 * executing.
 */
#include "engine/core/Routine.h"

#include "engine/core/AsyncJob.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

bool RoutineHandle::running() const {
  RoutineScheduler* scheduler = RoutineScheduler::current();
  return scheduler && scheduler->IsRunning(*this);
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    // The source is left empty, so only one Routine ever destroys the coroutine.
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();  // never started
}

using Promise = Routine::promise_type;

std::suspend_always Promise::await_transform(WaitForSeconds w) {
  // Stored as an absolute time: waiting 0.5 s at time 10 ends at 10.5.
  wait = {WaitKind::ScaledTime, Time::time() + w.seconds};
  return {};
}
std::suspend_always Promise::await_transform(WaitForSecondsRealtime w) {
  wait = {WaitKind::RealTime, Time::realtimeSinceStartup() + w.seconds};
  return {};
}
std::suspend_always Promise::await_transform(NextFrame) {
  wait = {WaitKind::NextFrame};
  return {};
}
std::suspend_always Promise::await_transform(EndOfFrame) {
  wait = {WaitKind::EndOfFrame};
  return {};
}
std::suspend_always Promise::await_transform(WaitForFixedUpdate) {
  wait = {WaitKind::FixedUpdate};
  return {};
}
std::suspend_always Promise::await_transform(WaitUntil w) {
  wait = {WaitKind::Until};
  // Takes over the raw pointer, so the function object is freed on return once its content has
  // been moved out.
  std::unique_ptr<std::function<bool()>> condition(w.condition);
  wait.condition = std::move(*condition);
  return {};
}
std::suspend_always Promise::await_transform(WaitWhile w) {
  wait = {WaitKind::While};
  std::unique_ptr<std::function<bool()>> condition(w.condition);
  wait.condition = std::move(*condition);
  return {};
}
std::suspend_always Promise::await_transform(RoutineHandle handle) {
  wait = {WaitKind::Routine};
  wait.routine = handle;
  return {};
}
std::suspend_always Promise::await_transform(Routine nested) {
  wait = {WaitKind::Routine};
  // The nested routine starts at once on the same owner. Without an owner the handle stays empty,
  // which counts as finished.
  if (owner) wait.routine = owner->StartRoutine(std::move(nested));
  return {};
}
std::suspend_always Promise::await_transform(const std::shared_ptr<JobState>& job) {
  wait = {WaitKind::Job};
  wait.job = job;
  return {};
}

// ---------------------------------------------------------------------------------------------

namespace {
RoutineScheduler* g_scheduler = nullptr;
// Frame times are floats summed in doubles: 25 frames of 0.02f fall short of 0.5 s by a few
// nanoseconds. A microsecond of slack ends such a wait in the frame that reaches it.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

RoutineScheduler* RoutineScheduler::current() {
  return g_scheduler;
}

RoutineScheduler::RoutineScheduler() {
  slots_.resize(1);  // slot 0 is never used, so a default handle is empty
  g_scheduler = this;
}

RoutineScheduler::~RoutineScheduler() {
  for (Slot& slot : slots_) {
    if (slot.inUse && slot.handle) slot.handle.destroy();
  }
  // A scheduler created later may have taken over as current, and it must stay so.
  if (g_scheduler == this) g_scheduler = nullptr;
}

// Takes the coroutine out of the Routine and puts it in a reused or new slot. An empty Routine
// gives an empty handle.
RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.handle = handle;
  slot.owner = &owner;
  slot.inUse = true;
  slot.stopping = false;
  handle.promise().owner = &owner;
  active_.push_back(index);
  // Made before Advance, because running the routine may start others, grow slots_ and leave the
  // slot reference dangling. If the routine ends without waiting, the returned handle already
  // reads as not running.
  RoutineHandle result(index, slot.generation);
  Advance(index);  // runs up to the first wait
  return result;
}

// A marked routine counts as stopped at once, before the sweep. The generation check rejects
// handles to a slot's earlier routine.
bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  if (handle.index() == 0 || handle.index() >= slots_.size()) return false;
  const Slot& slot = slots_[handle.index()];
  return slot.inUse && !slot.stopping && slot.generation == handle.generation();
}

int RoutineScheduler::runningCount() const {
  int count = 0;
  for (std::uint32_t index : active_) count += slots_[index].stopping ? 0 : 1;
  return count;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!IsRunning(handle)) return;
  // Ended at the next sweep: a routine may be stopped while it is executing.
  slots_[handle.index()].stopping = true;
}

void RoutineScheduler::StopAll(const Component& owner) {
  for (std::uint32_t index : active_) {
    Slot& slot = slots_[index];
    if (slot.inUse && slot.owner.get() == &owner) slot.stopping = true;
  }
}

void RoutineScheduler::Advance(std::uint32_t index) {
  // The handle is copied and the promise lives in the coroutine itself, so both survive a growth
  // of slots_.
  Routine::Handle handle = slots_[index].handle;
  Promise& promise = handle.promise();
  // Ready is false for this kind in every phase, so a pass run from inside the routine cannot
  // resume it again.
  promise.wait.kind = WaitKind::None;  // "executing"
  handle.resume();
  Slot& slot = slots_[index];  // the vector may have grown during the resume
  // An exception ends only this routine: it is logged with the owner as context and the slot is
  // marked.
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& e) {
      Log::Error(std::string("Routine failed: ") + e.what(), slot.owner.get());
    } catch (...) {
      Log::Error("Routine failed with an unknown error", slot.owner.get());
    }
    slot.stopping = true;
  }
  if (handle.done()) slot.stopping = true;
  if (!slot.stopping) slot.suspendedFrame = Time::frameCount();
}

void RoutineScheduler::Finish(std::uint32_t index) {
  Slot& slot = slots_[index];
  slot.handle.destroy();
  slot.handle = {};
  slot.owner = nullptr;
  slot.inUse = false;
  slot.stopping = false;
  // Makes all handles to the finished routine stale before the slot is reused.
  ++slot.generation;
  free_.push_back(index);
}

bool RoutineScheduler::Ready(const Slot& slot, WaitKind phase) const {
  const WaitState& wait = slot.handle.promise().wait;
  // These two phases skip the frame check below, so a routine waiting for fixed updates can resume
  // several times in one frame.
  if (phase == WaitKind::EndOfFrame) return wait.kind == WaitKind::EndOfFrame;
  if (phase == WaitKind::FixedUpdate) return wait.kind == WaitKind::FixedUpdate;
  // A routine suspended in frame 7 is first looked at in frame 8, even if its condition already
  // holds.
  if (slot.suspendedFrame >= Time::frameCount()) return false;
  switch (wait.kind) {
    case WaitKind::NextFrame:
      return true;
    case WaitKind::ScaledTime:
      return Time::time() >= wait.until - kTimeTolerance;
    case WaitKind::RealTime:
      return Time::realtimeSinceStartup() >= wait.until - kTimeTolerance;
    case WaitKind::Until:
      return wait.condition();
    case WaitKind::While:
      return !wait.condition();
    case WaitKind::Routine:
      return !IsRunning(wait.routine);
    case WaitKind::Job:
      // The acquire load lets the resumed routine see what was written before a matching release
      // store to done.
      return !wait.job || wait.job->done.load(std::memory_order_acquire);
    default:
      return false;
  }
}

void RoutineScheduler::ResumeWhere(WaitKind phase) {
  // Index loop: routines started during the pass are appended and looked at too.
  for (std::size_t i = 0; i < active_.size(); ++i) {
    std::uint32_t index = active_[i];
    Slot& slot = slots_[index];
    if (slot.stopping) continue;
    Component* owner = slot.owner.get();
    // A destroyed or inactive owner ends its routines for good; they do not resume when the object
    // is activated again. The owner's enabled flag is not consulted.
    if (!owner || !owner->gameObject()->activeInHierarchy()) {
      slot.stopping = true;
      continue;
    }
    if (Ready(slot, phase)) Advance(index);
  }
  // Sweep what ended.
  std::size_t kept = 0;
  // Compacts in place and keeps the order: with 5 marked, 3, 5, 8 becomes 3, 8.
  for (std::uint32_t index : active_) {
    if (slots_[index].stopping) {
      Finish(index);
    } else {
      active_[kept++] = index;
    }
  }
  active_.resize(kept);
}

// The frame pass serves every wait kind except fixed update and end of frame, which have their own
// passes.
void RoutineScheduler::ResumeFrame() {
  ResumeWhere(WaitKind::NextFrame);
}
void RoutineScheduler::ResumeFixedUpdate() {
  ResumeWhere(WaitKind::FixedUpdate);
}
void RoutineScheduler::ResumeEndOfFrame() {
  ResumeWhere(WaitKind::EndOfFrame);
}

}  // namespace engine
