/*
 * Gives static access to one shared State, which the Runtime resets when it is built and advances
 * at the start of each frame; setters ignore or clamp values that would break the loop.
 */
#include "engine/core/Time.h"

namespace engine {

Time::State& Time::state() {
  static State s;
  return s;
}

float Time::deltaTime() {
  // The same gameplay code thus gets the right step in both Update and FixedUpdate.
  return state().inFixedStep ? state().fixedDeltaTime : state().deltaTime;
}
float Time::unscaledDeltaTime() {
  return state().unscaledDeltaTime;
}
double Time::time() {
  return state().time;
}
double Time::unscaledTime() {
  return state().unscaledTime;
}
double Time::fixedTime() {
  return state().fixedTime;
}
double Time::realtimeSinceStartup() {
  return state().realtime;
}
float Time::timeScale() {
  return state().timeScale;
}
void Time::setTimeScale(float scale) {
  // A negative scale becomes 0, so scaled time never runs backwards.
  state().timeScale = scale < 0 ? 0 : scale;
}
float Time::fixedDeltaTime() {
  return state().fixedDeltaTime;
}
void Time::setFixedDeltaTime(float seconds) {
  // Zero or less is ignored, as the fixed-step loop would never catch up.
  if (seconds > 0) state().fixedDeltaTime = seconds;
}
float Time::maximumDeltaTime() {
  return state().maximumDeltaTime;
}
std::int64_t Time::frameCount() {
  return state().frameCount;
}
bool Time::inFixedTimeStep() {
  return state().inFixedStep;
}
int Time::targetFrameRate() {
  return state().targetFrameRate;
}
void Time::setTargetFrameRate(int fps) {
  state().targetFrameRate = fps;
}
int Time::vSyncCount() {
  return state().vSyncCount;
}
void Time::setVSyncCount(int count) {
  state().vSyncCount = count < 0 ? 0 : count;
}

}  // namespace engine
