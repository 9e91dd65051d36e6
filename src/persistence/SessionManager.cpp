/*
 * Keeps a session counter in its own small file and announces each new session on the event bus.
 * OnInit and OnApplicationPause decide when a session begins, and both go through StartNewSession,
 * which counts, saves and raises SessionStart. The class listens to that event itself and passes
 * the number on to analytics.
 */
#include "persistence/SessionManager.h"

#include "analytics/SessionAnalytics.h"
#include "core/EventManager.h"
#include "core/ResourceManager.h"
#include "core/events/CoreEvents.h"
#include "core/events/DataStorageEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Time.h"
#include "engine/platform/LocalClock.h"
#include "persistence/GameSave.h"

void SessionManager::Start() {
  EventManager& events = *EventManager::instance;
  events.AddListener<Events::Core::Init>(this, [this] { OnInit(); });
  events.AddListener<Events::Progression::Start>(this, [this] { OnStart(); });
  events.AddListener<Events::Core::SessionStart>(this, [this] { OnSessionStart(); });
  events.AddListener<Events::DataStorage::CloudSaveLoaded>(this, [this] { Load(); });
  ResourceManager::instance->AddToLoadingQueue([this] { Init(); }, LOADING_STEP_NAME);
}

void SessionManager::Load() {
  const GameSave::Loaded loaded =
      !GameSave::Exists(SAVE_FILE_NAME)
          ? GameSave::Loaded::NOTHING
          : GameSave::LoadFields(SAVE_FILE_NAME, [this](GameSave& save) {
              // A negative number is rejected in favour of 0, which makes the next session number
              // 1.
              sessionNum = save.ReadInt(0, [](int number) { return number >= 0; });
              return save.GetVersion() == SAVE_FILE_VERSION;
            });
  if (loaded == GameSave::Loaded::NOTHING) sessionNum = 0;
  // Anything short of a whole read is written back at once, so the file agrees with the count in
  // memory.
  if (loaded != GameSave::Loaded::WHOLE) Save();
}

void SessionManager::Save() const {
  GameSave save(GameSave::Type::WRITE, SAVE_FILE_VERSION);
  save.WriteInt(sessionNum);
  save.Save(SAVE_FILE_NAME);
}

void SessionManager::OnInit() {
  // Later Init events in the same run stop here; the flag is not reset by this code.
  if (firstSessionSent) return;
  firstSessionSent = true;
  StartNewSession();
}

void SessionManager::OnApplicationPause(bool pause) {
  // Time in the background before the first session belongs to start-up, not to a session.
  if (!firstSessionSent) return;
  const float now = static_cast<float>(engine::Time::realtimeSinceStartup());
  if (pause) {
    paused = true;
    pauseTime = now;
    return;
  }
  // A pause that began before the first session was not recorded, so its return must not be
  // measured against an old pauseTime.
  if (!paused) return;
  paused = false;
  // The limit is inclusive: paused at 100 s, a return at 190 s starts a session and one at 189 s
  // does not.
  if (now - pauseTime >= NEW_SESSION_PAUSE_THRESHOLD) StartNewSession();
}

void SessionManager::StartNewSession() {
  // Counted and saved before the event, because OnSessionStart reports sessionNum: after session 4
  // the listeners see 5.
  ++sessionNum;
  Save();
  EventManager::instance->Call(Events::Core::SessionStart());
}

void SessionManager::OnSessionStart() {
  SessionAnalytics::OnSessionTime(engine::LocalClock::NowLocal().hour);
  SessionAnalytics::OnSessionStart(sessionNum);
}

void SessionManager::OnStart() {
  SessionAnalytics::OnSessionLevel(sessionNum);
}

ENGINE_REGISTER_COMPONENT(SessionManager)
