#pragma once
// Frame time, scaled and unscaled, the time scale and the fixed step, read by everything that
// runs on the main loop. The runtime advances it; a headless driver steps it with a given frame
// time so that runs are exact and repeatable.
#include <cstdint>

namespace engine {

class Time {
 public:
  // Inside FixedUpdate and the physics step, deltaTime is the fixed step.
  static float deltaTime();
  static float unscaledDeltaTime();
  static double time();          // scaled seconds since start-up
  static double unscaledTime();  // unscaled seconds since start-up
  static double fixedTime();
  static double realtimeSinceStartup();
  static float timeScale();
  static void setTimeScale(float scale);  // 0 allowed: scaled time stops
  static float fixedDeltaTime();
  static void setFixedDeltaTime(float seconds);
  static float maximumDeltaTime();
  static std::int64_t frameCount();
  static bool inFixedTimeStep();
  static int targetFrameRate();
  static void setTargetFrameRate(int fps);  // -1: the platform default
  static int vSyncCount();
  static void setVSyncCount(int count);

  struct State {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    double realtime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
    int targetFrameRate = -1;
    int vSyncCount = 0;
  };
  static State& state();
};

}  // namespace engine
