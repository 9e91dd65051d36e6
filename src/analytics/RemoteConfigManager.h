#pragma once
// The analytics service's remote configuration as text values, and the game event that tells
// the game it arrived, never before the start-up loading queue has finished.
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class RemoteConfigManager : public engine::Component {
  ENGINE_COMPONENT(RemoteConfigManager)
 public:
  // The current remote value of the key, or defaultValue when the service has none.
  static std::string GetConfig(const std::string& key, const std::string& defaultValue);

  // Where the remote values are fetched from at start-up; empty: nowhere (the values the
  // service already has, or the defaults).
  std::string url;

  void Awake() override;
  void Start() override;

  // The service reported new values: announce them once the loading queue is done. A newer
  // notice replaces one still waiting.
  void OnRemoteConfigUpdated();

 private:
  engine::Routine AnnounceWhenLoaded();

  engine::RoutineHandle waiting;

 public:
  static void Reflect(engine::Fields<RemoteConfigManager>& f);
};
