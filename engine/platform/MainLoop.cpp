#include "engine/platform/MainLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/Time.h"

namespace engine {

void MainLoop::Run(const MainLoopSettings& settings, Frame frame, std::function<void()> finished) {
  using namespace std::chrono;
  auto last = steady_clock::now();
  for (;;) {
    if (settings.paced) {
      const int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
      std::this_thread::sleep_until(
          last + duration_cast<steady_clock::duration>(duration<double>(1.0 / fps)));
    }
    auto now = steady_clock::now();
    float seconds = std::min(duration<float>(now - last).count(), kMaxFrameSeconds);
    last = now;
    if (!frame(seconds)) break;
  }
  if (finished) finished();
}

}  // namespace engine
