#pragma once
// The frame loop as the platform drives it. On the desktop frames run back to back and the
// window's present paces them (it waits for the display with vsync on; a headless run or one
// without vsync runs flat out); in a browser the page's animation frames call one frame each
// and Run returns at once, so what the frames use must not live on Run's caller's stack.
//
//   MainLoop::Run([session](float seconds) { return session->Frame(seconds); },
//                 [session] { session->Finish(); });
#include <functional>

namespace engine {

class MainLoop {
 public:
  // frame gets the real seconds since the previous frame, capped so that a stall does not
  // become one huge step, and returns false after the last frame; finished runs once then.
  using Frame = std::function<bool(float realSeconds)>;
  static void Run(Frame frame, std::function<void()> finished);
  // The longest frame time handed to a frame.
  static constexpr float kMaxFrameSeconds = 0.1f;
};

}  // namespace engine
