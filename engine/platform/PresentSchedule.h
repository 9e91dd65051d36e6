#pragma once
// When to show the next frame where nothing else paces the presents (a software renderer with no
// vblank to wait for): presents fall due one period apart. Waiting for the due time just before
// the present, not before the frame is made, keeps the interval a player sees steady however
// long each frame took to make. A frame made too late for its time is shown at once and the
// schedule starts anew from it, so one late frame is one long interval, not a run of late ones
// or a burst of short ones catching up.
//
//   const auto due = schedule.Due(Clock::now(), period);
//   std::this_thread::sleep_until(due);
//   SwapBuffers();
#include <chrono>

namespace engine {

class PresentSchedule {
 public:
  using Clock = std::chrono::steady_clock;

  // The time to present a frame that is ready at `ready`; the first frame is shown at once.
  Clock::time_point Due(Clock::time_point ready, Clock::duration period);

 private:
  Clock::time_point lastDue_{};
  bool started_ = false;
};

}  // namespace engine
