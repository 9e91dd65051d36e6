#pragma once
// Keeps the started routines, resumes those whose wait is over, and ends those whose owner
// went away. Routines live in slots with generations, like objects, so handles fail safe.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();

  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Component& owner);
  bool IsRunning(RoutineHandle handle) const;

  // Resumes the routines waiting on time, frames, conditions, routines and jobs.
  void ResumeFrame();
  void ResumeFixedUpdate();
  void ResumeEndOfFrame();

  int runningCount() const;  // routines not yet ended or stopped
  static RoutineScheduler* current();

 private:
  struct Slot {
    Routine::Handle handle;
    Ref<Component> owner;
    std::uint32_t generation = 1;
    std::int64_t suspendedFrame = 0;
    bool inUse = false;
    bool stopping = false;
  };

  void Advance(std::uint32_t index);  // resumes once; an ended routine is marked stopping
  bool Ready(const Slot& slot, WaitKind phase) const;
  void Finish(std::uint32_t index);
  void ResumeWhere(WaitKind phase);

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> active_;  // slot indices in start order
};

}  // namespace engine
