#include "engine/platform/MainLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/Time.h"

namespace engine {

void MainLoop::Run(const MainLoopSettings& settings, Frame frame, std::function<void()> finished) {
  using namespace std::chrono;
  auto last = steady_clock::now();
  auto due = last;
  for (;;) {
    if (settings.paced) {
      // Frames fall due on a fixed schedule: a wake-up that comes late makes the next wait
      // shorter instead of pushing every later frame back (each late wake-up would otherwise be
      // a frame longer than the display's). A frame that overran starts the schedule anew.
      const int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
      due += duration_cast<steady_clock::duration>(duration<double>(1.0 / fps));
      due = std::max(due, steady_clock::now());
      std::this_thread::sleep_until(due);
    }
    auto now = steady_clock::now();
    float seconds = std::min(duration<float>(now - last).count(), kMaxFrameSeconds);
    last = now;
    if (!frame(seconds)) break;
  }
  if (finished) finished();
}

}  // namespace engine
