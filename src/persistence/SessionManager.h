#pragma once
// Counts play sessions across runs: the first level initialisation of a run starts one, and so
// does a return to the app after at least 90 seconds in the background. Each new session raises
// SessionStart.
#include <functional>

#include "engine/core/Component.h"

class SessionManager : public engine::Component {
  ENGINE_COMPONENT(SessionManager)
 public:
  static constexpr float NEW_SESSION_PAUSE_THRESHOLD = 90.0f;
  static constexpr int SAVE_FILE_VERSION = 0;
  static constexpr const char* SAVE_FILE_NAME = "session.bin";
  static constexpr const char* LOADING_STEP_NAME = "SessionManager";

  // Where the sessions are reported (analytics connects here): a new session, and a level start
  // within one, with the session's number.
  struct SessionReporter {
    std::function<void(int sessionNum)> onSessionStart;
    std::function<void(int sessionNum)> onLevelStart;
  };
  static inline SessionReporter reporter;

  int sessionNum = 0;
  bool firstSessionSent = false;
  bool paused = false;
  float pauseTime = 0;

  void Start() override;
  void OnApplicationPause(bool pause) override;

  // The loading step.
  void Init() { Load(); }
  void Load();
  void Save() const;

 private:
  void OnInit();
  void OnStart();
  void OnSessionStart();
  void StartNewSession();
};
