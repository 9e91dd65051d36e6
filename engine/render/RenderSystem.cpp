/*
 * Drives one frame from building to present and serves the requests that need its pixels. Render
 * builds and draws the frame, runs the overlay, then reads back queued captures and a due
 * screenshot before the swap. Requests only store state, so their files are written inside Render.
 * Timing records are added after the swap, once the present has been measured.
 */
#include "engine/render/RenderSystem.h"

#include <chrono>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"

namespace engine {

// There is one slot: a new request replaces the previous one, whatever its state, and clears its
// error.
void RenderSystem::RequestScreenshot(std::string path, std::int64_t frame) {
  screenshotPath_ = std::move(path);
  screenshotFrame_ = frame;
  screenshotState_ = ScreenshotState::Pending;
  screenshotError_.clear();
}

void RenderSystem::CaptureNextFrame(std::string path, std::function<void(bool)> done) {
  captures_.push_back({std::move(path), std::move(done)});
}

void RenderSystem::RecordFrames(bool on) {
  recording_ = on;
  if (renderer_) renderer_->SetTiming(on);
}

void RenderSystem::Render() {
  auto start = std::chrono::steady_clock::now();
  std::size_t uploadedBefore = renderer_ ? renderer_->uploadedBytes() : 0;
  if (!renderer_) {
    DropTextureQueue();  // nothing is drawn: nothing is made
    return;
  }
  int width = window_->drawableWidth(), height = window_->drawableHeight();
  auto building = std::chrono::steady_clock::now();
  const RenderFrame& frame = builder_.Build(width, height);
  auto built = std::chrono::steady_clock::now();
  renderer_->Draw(frame, CurrentUiDrawList());
  if (overlay_) overlay_();
  if (!captures_.empty()) {
    const std::vector<std::uint8_t> pixels = renderer_->ReadPixels(width, height);
    // The list is emptied before the callbacks run, so a done that calls CaptureNextFrame queues
    // for the next frame and leaves this loop's list alone.
    for (Capture& c : std::exchange(captures_, {})) {
      std::string error;
      bool written = ScreenCapture::WritePng(c.path, width, height, pixels, error);
      if (!written) Log::Error("Screenshot failed: " + error);
      if (c.done) c.done(written);
    }
  }
  if (screenshotState_ == ScreenshotState::Pending && Time::frameCount() == screenshotFrame_) {
    TakeScreenshot(width, height);
  }
  // Taken after the readbacks, so a frame that writes a PNG carries that cost in its drawMs.
  auto drawn = std::chrono::steady_clock::now();
  window_->Swap();
  auto presented = std::chrono::steady_clock::now();
  if (recording_) {
    using Ms = std::chrono::duration<double, std::milli>;
    // A zero time point means nothing was presented yet, which gives an interval of 0.
    double interval =
        lastPresent_.time_since_epoch().count() ? Ms(presented - lastPresent_).count() : 0;
    double update = Ms(start - Runtime::current().stepStart()).count();
    const Window::PresentTiming& present = window_->lastPresent();
    records_.push_back({interval, update, Ms(drawn - start).count(), Ms(built - building).count(),
                        renderer_->worldMs(), renderer_->uiMs(), renderer_->drawCalls(),
                        renderer_->uploadedBytes() - uploadedBefore, present.waitMs, present.lateMs,
                        present.swapMs});
  }
  // Kept up to date even when not recording, so the first record after RecordFrames has a true
  // interval.
  lastPresent_ = presented;
}

void RenderSystem::TakeScreenshot(int width, int height) {
  if (ScreenCapture::WritePng(screenshotPath_, width, height, renderer_->ReadPixels(width, height),
                              screenshotError_)) {
    screenshotState_ = ScreenshotState::Written;
    Log::Info("Screenshot written to " + screenshotPath_);
  } else {
    screenshotState_ = ScreenshotState::Failed;
    Log::Error("Screenshot failed: " + screenshotError_);
  }
}

}  // namespace engine
