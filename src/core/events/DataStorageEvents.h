#pragma once
// Stored data that arrived from elsewhere.
#include "core/events/IGameEvent.h"

namespace Events::DataStorage {

// Every persisting manager reloads its save file.
struct CloudSaveLoaded : IGameEvent {
  static constexpr const char* kName = "Events.DataStorage.CloudSaveLoaded";
};

}  // namespace Events::DataStorage
