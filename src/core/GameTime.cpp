/*
 * Adds each frame's capped time to static totals in Update, and works out frame counts on demand.
 * The first count asked for in a frame computes both the scaled and the unscaled one; later calls
 * in that frame read the stored results. All state is static, so callers need no component, but
 * the totals move only while one is being updated.
 */
#include "core/GameTime.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Time.h"

using engine::Time;

float GameTime::DeltaTime() {
  return std::min(Time::deltaTime(), MAX_DELTA_TIME);
}

float GameTime::UnscaledDeltaTime() {
  return std::min(Time::unscaledDeltaTime(), MAX_DELTA_TIME);
}

void GameTime::Update() {
  realTime += UnscaledDeltaTime();
  time += DeltaTime();
  unscaledTime += UnscaledDeltaTime();
}

namespace {
// One count: the whole target-rate frames in the timer, at least 1; the rest carries over.
int Equivalence(float& timer, float frameTime, float period) {
  timer += frameTime;
  // At 60 frames per second the period is about 0.0167 s: a 0.04 s frame holds 2.4 periods, so the
  // count is 2 and about 0.0067 s stays in the timer.
  int count = std::max(1, static_cast<int>(timer / period));
  timer -= period * static_cast<float>(count);
  // A frame shorter than the period still counts as 1, which leaves the timer negative; without
  // this reset, fast frames would build up a debt.
  if (timer < 0) timer = 0;
  return count;
}
}  // namespace

void GameTime::UpdateEquivalence() {
  int frame = static_cast<int>(Time::frameCount());
  if (frame == lastFrameEquivalenceUpdateFrameNumber) return;
  lastFrameEquivalenceUpdateFrameNumber = frame;
  int rate = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
  float period = 1.0f / static_cast<float>(rate);
  frameEquivalence = Equivalence(equivalenceTimer, DeltaTime(), period);
  unscaledFrameEquivalence = Equivalence(unscaledEquivalenceTimer, UnscaledDeltaTime(), period);
}

int GameTime::FrameEquivalence() {
  UpdateEquivalence();
  return frameEquivalence;
}

int GameTime::UnscaledFrameEquivalence() {
  UpdateEquivalence();
  return unscaledFrameEquivalence;
}

void GameTime::Reset() {
  realTime = time = unscaledTime = 0;
  equivalenceTimer = unscaledEquivalenceTimer = 0;
  lastFrameEquivalenceUpdateFrameNumber = -1;
  frameEquivalence = unscaledFrameEquivalence = 1;
}

ENGINE_REGISTER_COMPONENT(GameTime)
