#pragma once
// The frame loop as the platform drives it. On the desktop a loop paced to the target frame
// rate; in a browser the page's animation frames call one frame each and Run returns at once,
// so what the frames use must not live on Run's caller's stack.
//
//   MainLoop::Run({.paced = true},
//                 [session](float seconds) { return session->Frame(seconds); },
//                 [session] { session->Finish(); });
#include <functional>

namespace engine {

struct MainLoopSettings {
  // Wait for the target frame rate between frames (a window); an unpaced loop runs flat out
  // (headless runs, whose time is stepped explicitly).
  bool paced = true;
};

class MainLoop {
 public:
  // frame gets the real seconds since the previous frame, capped so that a stall does not
  // become one huge step, and returns false after the last frame; finished runs once then.
  using Frame = std::function<bool(float realSeconds)>;
  static void Run(const MainLoopSettings& settings, Frame frame, std::function<void()> finished);
  // The longest frame time handed to a frame.
  static constexpr float kMaxFrameSeconds = 0.1f;
};

}  // namespace engine
