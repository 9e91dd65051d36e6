/*
 * Passes configuration reads straight to the analytics service and turns its update notices into a
 * game event. Awake subscribes, Start requests the fetch, and each notice restarts a routine that
 * raises the event after loading.
 */
#include "analytics/RemoteConfigManager.h"

#include "core/EventManager.h"
#include "core/ResourceManager.h"
#include "core/events/AnalyticsEvents.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/platform/AnalyticsService.h"

std::string RemoteConfigManager::GetConfig(const std::string& key,
                                           const std::string& defaultValue) {
  return engine::AnalyticsService::Get().GetRemoteConfig(key, defaultValue);
}

void RemoteConfigManager::Awake() {
  // The service outlives scene objects: it reaches this manager through a handle that reads as
  // empty once the manager is gone.
  engine::Ref<RemoteConfigManager> self(this);
  // Subscribing in Awake, before Start fetches, means that even a quick answer finds the listener
  // in place.
  engine::AnalyticsService::Get().AddRemoteConfigListener([self] {
    if (RemoteConfigManager* manager = self.get()) manager->OnRemoteConfigUpdated();
  });
}

void RemoteConfigManager::Start() {
  if (!url.empty()) engine::AnalyticsService::Get().FetchRemoteConfig(url);
}

void RemoteConfigManager::Reflect(engine::Fields<RemoteConfigManager>& f) {
  f.Add("url", &RemoteConfigManager::url);
}

void RemoteConfigManager::OnRemoteConfigUpdated() {
  // Without this stop, two notices during loading would raise the event twice.
  StopRoutine(waiting);
  waiting = StartRoutine(AnnounceWhenLoaded());
}

engine::Routine RemoteConfigManager::AnnounceWhenLoaded() {
  // A missing resource manager counts as still loading, so the wait also covers the frames before
  // one exists.
  while (!ResourceManager::instance || !ResourceManager::instance->IsLoadingDone()) {
    co_await engine::EndOfFrame{};
  }
  EventManager::instance->Call(Events::Analytics::RemoteConfigReceived());
}

ENGINE_REGISTER_COMPONENT(RemoteConfigManager)
