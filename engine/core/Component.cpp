/*
 * Ties a component to its object and to the runtime, which keeps the frame lists and runs the
 * routines. Calls that only undo something, such as stopping a routine, do nothing once the
 * runtime is gone.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Runtime.h"

namespace engine {

Component::~Component() {
  if (live_ && Runtime::exists()) Runtime::current().RemoveFromFrameLists(*this);
}

Transform& Component::transform() const {
  return gameObject_->transform();
}

const std::string& Component::tag() const {
  return gameObject_->tag();
}

std::string Component::ToString() const {
  return (gameObject_ ? gameObject_->name() : name_) + " (" + TypeName() + ")";
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Until the object is active and the component awoken, only the flag is kept and the runtime
  // isn't told.
  if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_ || destroyRequested()) return;
  // Checking live_ keeps a component that is already live from being reported twice.
  if (enabled && !live_) Runtime::current().OnComponentLive(*this);
  if (!enabled && live_) Runtime::current().OnComponentDead(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // An inactive object gets an empty handle and a logged error, and the routine doesn't run even
  // its first step.
  if (!gameObject_ || !gameObject_->activeInHierarchy()) {
    Log::Error("Routine couldn't be started because the object is inactive", this);
    return {};
  }
  return Runtime::current().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  if (Runtime::exists()) Runtime::current().routines().Stop(handle);
}

void Component::StopAllRoutines() {
  if (Runtime::exists()) Runtime::current().routines().StopAll(*this);
}

}  // namespace engine
