/*
 * Counts frames and their unscaled time until a window is full, then publishes the rounded rate as
 * a pointer into a table of ready-made texts. Awake fills the table, and the routine begun in
 * Start feeds AddFrame once a frame.
 */
#include "devtools/FpsMeter.h"

#include <algorithm>
#include <cmath>

#include "devtools/DebugShortcuts.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/platform/CommandRegistry.h"

ENGINE_REGISTER_COMPONENT(FpsMeter)

void FpsMeter::Awake() {
  Singleton::SetInstance(this, instance);
  for (int i = 0; i <= MAX_CACHED_NUMBER; ++i) {
    cachedNumberStrings_[static_cast<std::size_t>(i)] = std::to_string(i);
  }
  engine::CommandRegistry::Add(
      "fps", "Shows or hides the frame rate and the value overlay", [this] { visible = !visible; },
      "debug", this);
}

void FpsMeter::Start() {
  DebugShortcuts::Add(engine::Key::F3, "Toggle frame rate and values",
                      [this] { visible = !visible; });
  StartRoutine(Count());
}

void FpsMeter::OnDestroy() {
  if (instance == this) instance = nullptr;
}

engine::Routine FpsMeter::Count() {
  while (true) {
    co_await engine::NextFrame{};
    AddFrame(engine::Time::unscaledDeltaTime());
  }
}

void FpsMeter::AddFrame(float unscaledSeconds) {
  ++frames_;
  seconds_ += unscaledSeconds;
  if (seconds_ < UPDATE_INTERVAL) return;
  // Four frames of 0.125 s fill the window and give 4 / 0.5 = 8. The divisor is at least
  // UPDATE_INTERVAL here, so it cannot be zero.
  const double fps = std::round(static_cast<double>(frames_) / static_cast<double>(seconds_));
  // The clamp keeps the table index valid: 240 frames per second shows as 120.
  value_ = static_cast<int>(std::clamp(fps, 0.0, static_cast<double>(MAX_CACHED_NUMBER)));
  text_ = &cachedNumberStrings_[static_cast<std::size_t>(value_)];
  frames_ = 0;
  seconds_ = 0;
}
