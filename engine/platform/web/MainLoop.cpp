// The browser drives the frames: one frame per animation frame of the page, timed by the page's
// clock. A hidden page gets no animation frames; going hidden pauses the game at once (its pause
// handlers save) and flushes the data folder, since a phone may kill a background tab unasked.
#include "engine/platform/MainLoop.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <malloc.h>

#include <algorithm>
#include <memory>

#include "engine/core/AsyncJob.h"
#include "engine/core/GameObject.h"  // what Runtime.h declares only, for the old C++ library
#include "engine/core/Runtime.h"
#include "engine/platform/web/WebStorage.h"

namespace engine {
namespace {

struct Loop {
  MainLoop::Frame frame;
  std::function<void()> finished;
  double lastMs = 0;
};

// What the frames cost the page, for the benchmark script (game_frame_stats).
struct FrameStats {
  double busyMs = 0;
  double frames = 0;
};
FrameStats stats;

std::unique_ptr<Loop>& TheLoop() {
  static std::unique_ptr<Loop> loop;
  return loop;
}

void SaveAndFlush() {
  AsyncJobs::WaitAll();  // runs the queued writes and starts their flush
  web::FlushStorage();
}

void SetPaused(bool paused) {
  if (Runtime::exists() && Runtime::current().applicationPaused() != paused) {
    Runtime::current().SetApplicationPaused(paused);
  }
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  SetPaused(event->hidden);
  if (event->hidden) {
    SaveAndFlush();
  } else if (TheLoop()) {
    TheLoop()->lastMs = emscripten_get_now();  // the hidden time is no frame time
  }
  return EM_FALSE;
}

void EndLoop() {
  emscripten_cancel_main_loop();
  std::unique_ptr<Loop> ended = std::move(TheLoop());
  if (ended->finished) ended->finished();
}

void OnAnimationFrame() {
  Loop& loop = *TheLoop();
  const double now = emscripten_get_now();
  const float seconds =
      std::min(static_cast<float>((now - loop.lastMs) / 1000.0), MainLoop::kMaxFrameSeconds);
  loop.lastMs = now;
  const bool more = loop.frame(seconds);
  stats.busyMs += emscripten_get_now() - now;
  stats.frames += 1;
  if (!more) EndLoop();
}

}  // namespace

void MainLoop::Run(Frame frame, std::function<void()> finished) {
  TheLoop() =
      std::make_unique<Loop>(Loop{std::move(frame), std::move(finished), emscripten_get_now()});
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
  // Frames come at the display's rate; the target frame rate is the browser's to keep.
  emscripten_set_main_loop(OnAnimationFrame, 0, EM_FALSE);
}

}  // namespace engine

// The page is going away (closed, reloaded, or frozen by the phone): the last writes are made
// and flushed; IndexedDB finishes a transaction started here even as the page goes.
extern "C" EMSCRIPTEN_KEEPALIVE void game_page_hide() {
  engine::SetPaused(true);
  engine::SaveAndFlush();
}

// Frames run and the milliseconds they took, since the start or the last call that reset them.
extern "C" EMSCRIPTEN_KEEPALIVE double game_frame_stats(int which, int reset) {
  const double value = which == 0 ? engine::stats.frames : engine::stats.busyMs;
  if (reset) engine::stats = {};
  return value;
}

// Runs up to `count` frames of 1/60 s back to back, as a native headless run does, and returns
// the milliseconds they took: the benchmark's step figure, which the page clock's coarse
// resolution (0.1 ms without cross-origin isolation) could not give frame by frame.
extern "C" EMSCRIPTEN_KEEPALIVE double game_run_frames(int count) {
  const double begin = emscripten_get_now();
  for (int i = 0; i < count && engine::TheLoop(); ++i) {
    if (!engine::TheLoop()->frame(1.0f / 60)) engine::EndLoop();
  }
  const double ms = emscripten_get_now() - begin;
  if (engine::TheLoop()) engine::TheLoop()->lastMs = emscripten_get_now();  // no frame time
  return ms;
}

// The allocator's bytes: 0 in use now, 1 the most it has ever taken from the wasm memory (what
// the memory had to grow to hold, less the stack and static data).
extern "C" EMSCRIPTEN_KEEPALIVE double game_heap_stats(int which) {
  const struct mallinfo info = mallinfo();
  return static_cast<double>(which == 0 ? info.uordblks : info.usmblks);
}
