#pragma once
// The analytics service's news.
#include "core/events/IGameEvent.h"

namespace Events::Analytics {

struct RemoteConfigReceived : IGameEvent {
  static constexpr const char* kName = "Events.Analytics.RemoteConfigReceived";
};

}  // namespace Events::Analytics
