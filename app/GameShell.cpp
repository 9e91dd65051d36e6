#include "GameShell.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "BootGame.h"
#include "core/App.h"
#include "core/StartupManager.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/AsyncJob.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/net/WebClient.h"
#include "engine/physics/Physics.h"
#include "engine/platform/DataFolders.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/InputSystem.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/PageOpener.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShaderVariantCollection.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"

#ifdef GAME_DEVTOOLS
#include "devtools/overlay/DevToolsPanels.h"
#include "engine/overlay/DebugOverlay.h"
#endif

namespace game {
namespace {

// Held for the whole run in the data folder.
constexpr const char* kInstanceLockName = ".lock";

int Fail(const std::string& message) {
  std::fprintf(stderr, "game: %s\n", message.c_str());
  return 1;
}

bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

bool Finished(const LaunchOptions& o, double loopSeconds) {
  if (engine::Runtime::current().quitRequested()) return true;
  if (o.frames > 0 && engine::Time::frameCount() >= o.frames) return true;
  return o.seconds > 0 && loopSeconds >= o.seconds;
}

// Windowed frame length: real time, capped so a stall does not become one huge step.
class FrameClock {
 public:
  float Tick(int targetFps) {
    using namespace std::chrono;
    if (targetFps > 0) {
      auto due = last_ + duration_cast<steady_clock::duration>(duration<double>(1.0 / targetFps));
      std::this_thread::sleep_until(due);
    }
    auto now = steady_clock::now();
    float dt = duration<float>(now - last_).count();
    last_ = now;
    return std::min(dt, 0.1f);
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// A line per drawn frame, for measuring a run from outside.
void WriteFrameLog(const std::string& path, const engine::RenderSystem& render) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    std::fprintf(stderr, "game: cannot write the frame log %s\n", path.c_str());
    return;
  }
  std::fputs("interval_ms draw_ms draw_calls uploaded_bytes build_ms world_ms ui_ms update_ms\n",
             file);
  for (const auto& f : render.frameRecords()) {
    std::fprintf(file, "%.3f %.3f %d %zu %.3f %.3f %.3f %.3f\n", f.intervalMs, f.drawMs,
                 f.drawCalls, f.uploadedBytes, f.buildMs, f.worldMs, f.uiMs, f.updateMs);
  }
  std::fclose(file);
}

int RunLoop(const LaunchOptions& o, engine::RenderSystem& render) {
  engine::Runtime& runtime = engine::Runtime::current();
  FrameClock clock;
  double loopSeconds = 0;
  while (!Finished(o, loopSeconds)) {
    int targetFps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 60;
    float dt = o.headless ? o.dt : clock.Tick(o.vsync ? targetFps : 0);
    runtime.Step(dt);
    loopSeconds += dt;
  }
  runtime.NotifyQuit();
  engine::AsyncJobs::WaitAll();
  if (!o.frameLogPath.empty()) WriteFrameLog(o.frameLogPath, render);
  if (!FatalError().empty()) return Fail(FatalError());
  if (render.screenshotState() == engine::RenderSystem::ScreenshotState::Pending) {
    return Fail("no screenshot: the run ended before frame " + std::to_string(o.atFrame));
  }
  if (render.screenshotState() == engine::RenderSystem::ScreenshotState::Failed) {
    return Fail("screenshot failed: " + render.screenshotError());
  }
  return 0;
}

// --notch and --safe-area together: the deeper of the two at the top.
engine::Insets SafeAreaInsets(const LaunchOptions& o) {
  return {o.safeArea[0], std::max(o.notch, o.safeArea[1]), o.safeArea[2], o.safeArea[3]};
}

// The start-up's shader steps: the renderer compiles what a collection names, behind the
// loading overlay.
void WireShaderWarmUp(engine::GlRenderer& renderer) {
  StartupManager::warmUpShaders = [&renderer](const std::string& path) {
    auto* collection = engine::Assets::LoadConfig<engine::ShaderVariantCollection>(path);
    if (!collection) return;  // the loader said why
    for (const std::string& name : collection->shaders) {
      std::string error;
      if (!renderer.WarmUp(name, error)) {
        engine::Log::Error("Shader collection \"" + path + "\": " + error);
      }
    }
  };
}

}  // namespace

int RunGame(const LaunchOptions& o) {
  std::error_code ec;
  std::filesystem::create_directories(o.dataDir, ec);
  if (ec) return Fail("cannot create the data folder " + o.dataDir + ": " + ec.message());
  // Two games on one data folder would write over each other's saves.
  std::string lockError;
  switch (engine::FileIo::LockForProcess(o.dataDir + "/" + kInstanceLockName, lockError)) {
    case engine::FileIo::LockResult::TAKEN:
      break;
    case engine::FileIo::LockResult::HELD_BY_ANOTHER:
      return Fail("another game is already running on the data folder " + o.dataDir + " (" +
                  lockError + ")");
    case engine::FileIo::LockResult::NOT_WRITABLE:
      return Fail("cannot write the data folder " + o.dataDir + " (" + lockError + ")");
  }
  // Settings and the notification schedule are written beside the lock; only the lock's holder
  // may clear what a killed write of theirs left (the saves folder clears its own).
  engine::FileIo::RemoveLeftoverTempFiles(o.dataDir);
  // Set once, before anything can queue a write that reads it on a worker thread.
  engine::DataFolders::setPersistent(o.dataDir);
  engine::Assets::SetRoot(o.assetsDir);

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::GlRenderer> renderer;
  std::unique_ptr<engine::AudioDevice> audio;  // headless runs open no audio device
#ifdef GAME_DEVTOOLS
  std::unique_ptr<engine::DebugOverlay> overlay;
#endif
  if (!o.headless) {
    if (!HasDisplay()) return Fail("no display (DISPLAY is not set); use --headless");
    std::string error;
    window = engine::Window::Open({.insets = SafeAreaInsets(o),
                                   .width = o.windowWidth,
                                   .height = o.windowHeight,
                                   .vsync = o.vsync},
                                  error);
    if (!window) return Fail(error);
    renderer = engine::GlRenderer::Create(engine::Assets::root() + "/shaders", error);
    engine::LocalNotifications::Get().SetDesktopDelivery(true);
    engine::PageOpener::SetLaunching(true);  // headless runs only record the pages asked for
    if (!renderer) return Fail(error);
    WireShaderWarmUp(*renderer);
    audio = engine::AudioDevice::OpenDefault();
#ifdef GAME_DEVTOOLS
    overlay = engine::DebugOverlay::Create(*window,
                                           engine::Assets::root() + "/fonts/DejaVuSans.ttf", error);
    if (overlay) {
      window->SetEventObserver([&overlay](const SDL_Event& e) { return overlay->ProcessEvent(e); });
      DevToolsPanels::Install();
    } else {
      std::fprintf(stderr, "game: no developer overlay: %s\n", error.c_str());
    }
#endif
  } else {
    engine::Screen::Set(engine::Screen::kReferenceWidth, engine::Screen::kReferenceHeight, 326);
    engine::Screen::SetInsets(SafeAreaInsets(o));
    engine::WebClient::SetLoopbackOnly(true);  // headless runs never reach the outside network
  }

  int status = 0;
  {
    engine::Runtime runtime;
    engine::InputSystem input(window.get());
    auto render = window ? engine::RenderSystem(*window, *renderer) : engine::RenderSystem();
    engine::TweenSystem tweens;  // these two add themselves to the runtime
    engine::UiSystem ui;
    runtime.AddSystem(&input);
    runtime.AddSystem(&render);
    engine::Physics::Install(runtime);
#ifdef GAME_DEVTOOLS
    if (overlay) render.SetOverlay([&overlay] { overlay->Draw(); });
#endif
    if (!o.screenshotPath.empty()) render.RequestScreenshot(o.screenshotPath, o.atFrame);
    render.RecordFrames(!o.frameLogPath.empty());
    BootGame(o);
    status = RunLoop(o, render);
    runtime.RemoveSystem(&render);
    runtime.RemoveSystem(&input);
  }
  audio.reset();
#ifdef GAME_DEVTOOLS
  if (window) window->SetEventObserver({});
  overlay.reset();
#endif
  StartupManager::warmUpShaders = nullptr;
  renderer.reset();
  window.reset();
  SDL_Quit();
  return status;
}

}  // namespace game
