#pragma once
// Draws the frame: every camera by depth, then the UI draw list on top, then presents. Made
// without a renderer it is the null back end of headless runs: it builds and draws nothing.
// A screenshot asked for a frame is read back after that frame is drawn.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/FrameBuilder.h"

namespace engine {

class GlRenderer;
class Window;

class RenderSystem : public EngineSystem {
 public:
  RenderSystem() = default;  // the null back end
  RenderSystem(Window& window, GlRenderer& renderer) : window_(&window), renderer_(&renderer) {}

  void Render() override;
  int order() const override { return 100; }  // after the UI has built its draw list

  // Writes a PNG of what is on screen once frame number `frame` is drawn.
  void RequestScreenshot(std::string path, std::int64_t frame);
  enum class ScreenshotState { None, Pending, Written, Failed };
  ScreenshotState screenshotState() const { return screenshotState_; }
  const std::string& screenshotError() const { return screenshotError_; }
  bool rendering() const { return renderer_ != nullptr; }
  // Drawn over the UI, before a screenshot is read and the frame presented (developer overlay).
  void SetOverlay(std::function<void()> overlay) { overlay_ = std::move(overlay); }
  // Writes a PNG of the next drawn frame to path (the in-game screenshot key); done answers
  // whether it was written. The null back end draws no frame, so done is never called there.
  void CaptureNextFrame(std::string path, std::function<void(bool written)> done = {});

  // One drawn frame as measured: from the previous present to this one, the part of it spent
  // drawing (building the frame, the GL calls, the upload of new textures) and what was drawn.
  struct FrameRecord {
    double intervalMs = 0;
    double updateMs = 0;  // the frame's step before drawing: input, physics, scripts, UI
    double drawMs = 0;
    double buildMs = 0;  // of drawMs: the frame's lists made on the CPU
    double worldMs = 0;  // of drawMs: the cameras' passes drawn, GPU included
    double uiMs = 0;     // of drawMs: the UI drawn, GPU included
    int drawCalls = 0;
    std::size_t uploadedBytes = 0;
    // The present after drawMs: the wait for its time where the window keeps the schedule, how
    // late that wait woke, and the swap.
    double waitMs = 0, lateMs = 0, swapMs = 0;
  };
  // Keeps a record of every drawn frame from now on (for a frame-time log); the GPU is waited
  // for between the parts of the frame, which costs a little.
  void RecordFrames(bool on);
  const std::vector<FrameRecord>& frameRecords() const { return records_; }

 private:
  void TakeScreenshot(int width, int height);

  Window* window_ = nullptr;
  GlRenderer* renderer_ = nullptr;
  struct Capture {
    std::string path;
    std::function<void(bool)> done;
  };
  FrameBuilder builder_;
  bool recording_ = false;
  std::vector<FrameRecord> records_;
  std::chrono::steady_clock::time_point lastPresent_{};
  std::function<void()> overlay_;
  std::vector<Capture> captures_;
  std::string screenshotPath_;
  std::int64_t screenshotFrame_ = -1;
  ScreenshotState screenshotState_ = ScreenshotState::None;
  std::string screenshotError_;
};

}  // namespace engine
