#pragma once
// The application's flow: frames, the game scene's (re)start and sessions.
#include "core/events/IGameEvent.h"

namespace Events::Core {

// Raised by the bus every frame. Left out of the event trace: one line per frame would drown
// the flow the trace is meant to show.
struct Tick : IGameEvent {
  static constexpr const char* kName = "Events.Core.Tick";
  static constexpr bool kTraced = false;
};

struct PreInit : IGameEvent {
  static constexpr const char* kName = "Events.Core.PreInit";
};

struct Init : IGameEvent {
  static constexpr const char* kName = "Events.Core.Init";
};

struct End : IGameEvent {
  static constexpr const char* kName = "Events.Core.End";
};

struct SessionStart : IGameEvent {
  static constexpr const char* kName = "Events.Core.SessionStart";
};

}  // namespace Events::Core
