/*
 * Draws a frame in a fixed order: cameras and UI, overlay, pixel readback, then the swap, so
 * captures include the overlay. Queued captures are all served by the next drawn frame and answer
 * through callbacks, while the single screenshot waits for its frame number and reports through
 * its state and error text.
 */
#include "engine/render/RenderSystem.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/UiDrawList.h"

namespace engine {

// A new request replaces the previous one, whether or not that was written.
void RenderSystem::RequestScreenshot(std::string path, std::int64_t frame) {
  screenshotPath_ = std::move(path);
  screenshotFrame_ = frame;
  screenshotState_ = ScreenshotState::Pending;
  screenshotError_.clear();
}

void RenderSystem::CaptureNextFrame(std::string path, std::function<void(bool)> done) {
  captures_.push_back({std::move(path), std::move(done)});
}

void RenderSystem::Render() {
  if (!renderer_) return;
  int width = window_->drawableWidth(), height = window_->drawableHeight();
  renderer_->Draw(builder_.Build(width, height), CurrentUiDrawList());
  if (overlay_) overlay_();
  if (!captures_.empty()) {
    const std::vector<std::uint8_t> pixels = renderer_->ReadPixels(width, height);
    // The exchange empties the queue before any callback runs, so a callback may call
    // CaptureNextFrame again; its request waits for the next frame.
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
  window_->Swap();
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
