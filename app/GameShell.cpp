#include "GameShell.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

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
#include "engine/platform/MainLoop.h"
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
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#endif
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

// A line per drawn frame, for measuring a run from outside.
void WriteFrameLog(const std::string& path, const engine::RenderSystem& render) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    std::fprintf(stderr, "game: cannot write the frame log %s\n", path.c_str());
    return;
  }
  std::fputs(
      "interval_ms draw_ms draw_calls uploaded_bytes build_ms world_ms ui_ms update_ms wait_ms "
      "late_ms swap_ms\n",
      file);
  for (const auto& f : render.frameRecords()) {
    std::fprintf(file, "%.3f %.3f %d %zu %.3f %.3f %.3f %.3f %.3f %.3f %.3f\n", f.intervalMs,
                 f.drawMs, f.drawCalls, f.uploadedBytes, f.buildMs, f.worldMs, f.uiMs, f.updateMs,
                 f.waitMs, f.lateMs, f.swapMs);
  }
  std::fclose(file);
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

// One run of the game: what the frames use lives here, on the heap, because a browser's frames
// come after RunGame has returned.
class Session {
 public:
  explicit Session(const LaunchOptions& o) : o_(o) {}

  // 0 when the frames may run; otherwise the exit status, after the error line.
  int Start();
  // One frame; false once the run is over.
  bool Frame(float realSeconds);
  // Ends the run and takes everything down; returns the exit status.
  int Finish();

 private:
  bool Finished() const;

  LaunchOptions o_;
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::GlRenderer> renderer_;
  std::unique_ptr<engine::AudioDevice> audio_;  // headless runs open no audio device
#ifdef GAME_DEVTOOLS
  std::unique_ptr<engine::DebugOverlay> overlay_;
#endif
  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<engine::InputSystem> input_;
  std::unique_ptr<engine::RenderSystem> render_;
  std::unique_ptr<engine::TweenSystem> tweens_;  // these two add themselves to the runtime
  std::unique_ptr<engine::UiSystem> ui_;
  double loopSeconds_ = 0;
};

int Session::Start() {
  const LaunchOptions& o = o_;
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

  if (!o.headless) {
    if (!HasDisplay()) return Fail("no display (DISPLAY is not set); use --headless");
    std::string error;
    window_ = engine::Window::Open({.insets = SafeAreaInsets(o),
                                    .width = o.windowWidth,
                                    .height = o.windowHeight,
                                    .vsync = o.vsync},
                                   error);
    if (!window_) return Fail(error);
    renderer_ = engine::GlRenderer::Create(engine::Assets::root() + "/shaders", error);
    engine::LocalNotifications::Get().SetDesktopDelivery(true);
    engine::PageOpener::SetLaunching(true);  // headless runs only record the pages asked for
    if (!renderer_) return Fail(error);
    WireShaderWarmUp(*renderer_);
    audio_ = engine::AudioDevice::OpenDefault();
#ifdef GAME_DEVTOOLS
    overlay_ = engine::DebugOverlay::Create(
        *window_, engine::Assets::root() + "/fonts/DejaVuSans.ttf", error);
    if (overlay_) {
      window_->SetEventObserver(
          [overlay = overlay_.get()](const SDL_Event& e) { return overlay->ProcessEvent(e); });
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

  runtime_ = std::make_unique<engine::Runtime>();
  input_ = std::make_unique<engine::InputSystem>(window_.get());
  render_ = window_ ? std::make_unique<engine::RenderSystem>(*window_, *renderer_)
                    : std::make_unique<engine::RenderSystem>();
  tweens_ = std::make_unique<engine::TweenSystem>();
  ui_ = std::make_unique<engine::UiSystem>();
  runtime_->AddSystem(input_.get());
  runtime_->AddSystem(render_.get());
  engine::Physics::Install(*runtime_);
#ifdef GAME_DEVTOOLS
  if (overlay_) render_->SetOverlay([overlay = overlay_.get()] { overlay->Draw(); });
#endif
  if (!o.screenshotPath.empty()) render_->RequestScreenshot(o.screenshotPath, o.atFrame);
  render_->RecordFrames(!o.frameLogPath.empty());
  BootGame(o);
  return 0;
}

bool Session::Finished() const {
  if (runtime_->quitRequested()) return true;
  if (o_.frames > 0 && engine::Time::frameCount() >= o_.frames) return true;
  return o_.seconds > 0 && loopSeconds_ >= o_.seconds;
}

bool Session::Frame(float realSeconds) {
  if (Finished()) return false;
  const float dt = o_.headless ? o_.dt : realSeconds;
  runtime_->Step(dt);
  loopSeconds_ += dt;
  return true;
}

int Session::Finish() {
  int status = 0;
  if (runtime_) {
    runtime_->NotifyQuit();
    engine::AsyncJobs::WaitAll();
    if (!o_.frameLogPath.empty()) WriteFrameLog(o_.frameLogPath, *render_);
    if (!FatalError().empty()) {
      status = Fail(FatalError());
    } else if (render_->screenshotState() == engine::RenderSystem::ScreenshotState::Pending) {
      status = Fail("no screenshot: the run ended before frame " + std::to_string(o_.atFrame));
    } else if (render_->screenshotState() == engine::RenderSystem::ScreenshotState::Failed) {
      status = Fail("screenshot failed: " + render_->screenshotError());
    }
    runtime_->RemoveSystem(render_.get());
    runtime_->RemoveSystem(input_.get());
  }
  ui_.reset();
  tweens_.reset();
  render_.reset();
  input_.reset();
  runtime_.reset();
  audio_.reset();
#ifdef GAME_DEVTOOLS
  if (window_) window_->SetEventObserver({});
  overlay_.reset();
#endif
  StartupManager::warmUpShaders = nullptr;
  renderer_.reset();
  window_.reset();
  SDL_Quit();
  return status;
}

}  // namespace

int RunGame(const LaunchOptions& o) {
  auto session = std::make_shared<Session>(o);
  if (int status = session->Start(); status != 0) {
    session->Finish();
    return status;
  }
  // On the desktop Run returns after the last frame; in a browser at once, and the status of the
  // run is what its last frame leaves (the page has no exit status to give it to).
  auto status = std::make_shared<int>(0);
  engine::MainLoop::Run([session](float seconds) { return session->Frame(seconds); },
                        [session, status] { *status = session->Finish(); });
  return *status;
}

}  // namespace game
