#include "engine/platform/MainLoop.h"

#include <algorithm>
#include <chrono>

namespace engine {

void MainLoop::Run(Frame frame, std::function<void()> finished) {
  using namespace std::chrono;
  // No wait here: a second clock beside the present's would beat against it.
  auto last = steady_clock::now();
  for (;;) {
    auto now = steady_clock::now();
    float seconds = std::min(duration<float>(now - last).count(), kMaxFrameSeconds);
    last = now;
    if (!frame(seconds)) break;
  }
  if (finished) finished();
}

}  // namespace engine
