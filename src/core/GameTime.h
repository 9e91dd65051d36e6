#pragma once
// The system's own clock: frame times capped at 1/15 s, so that a hitch or a return from the
// background never advances timers by more than that, and a count of how many target-rate
// frames the last frame stood for.
#include "engine/core/Component.h"

class GameTime : public engine::Component {
  ENGINE_COMPONENT(GameTime)
 public:
  static constexpr float MAX_DELTA_TIME = 1.0f / 15.0f;

  static inline float realTime = 0;
  static inline float time = 0;
  static inline float unscaledTime = 0;
  static inline float equivalenceTimer = 0;
  static inline float unscaledEquivalenceTimer = 0;
  static inline int lastFrameEquivalenceUpdateFrameNumber = -1;
  static inline int frameEquivalence = 1;
  static inline int unscaledFrameEquivalence = 1;

  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float RealTimeSinceStart() { return realTime; }
  static float TimeSinceStart() { return time; }
  static float UnscaledTimeSinceStart() { return unscaledTime; }
  static int FrameEquivalence();
  static int UnscaledFrameEquivalence();
  // Back to the start-up values (a new run, or a test).
  static void Reset();

  void Update() override;

 private:
  static void UpdateEquivalence();
};
