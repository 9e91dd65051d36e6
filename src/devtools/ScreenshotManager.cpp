/*
 * Saves rendered frames as numbered image files, started by a key or a console command. Capture
 * picks a free name, reserves it in `pending_`, asks the render system for the next frame and
 * starts a routine. CaptureRoutine then polls for the file, releases the name and publishes the
 * path, or logs an error at the timeout. The file's existence is the only signal between the two
 * sides.
 */
#include "devtools/ScreenshotManager.h"

#include <filesystem>

#include "devtools/DebugShortcuts.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/CommandRegistry.h"
#include "engine/platform/DataFolders.h"
#include "engine/render/RenderSystem.h"

ENGINE_REGISTER_COMPONENT(ScreenshotManager)

namespace fs = std::filesystem;

void ScreenshotManager::Awake() {
  Singleton::SetInstance(this, instance);
  engine::CommandRegistry::Add(
      "screenshot", "Takes a numbered screenshot into the data folder", [this] { Capture(); },
      "debug", this);
}

void ScreenshotManager::Start() {
  DebugShortcuts::Add(engine::Key::P, "Take screenshot", [this] { Capture(); });
}

void ScreenshotManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ScreenshotManager::CheckCreateDirectory(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) engine::Log::Error("Cannot create the folder " + path + ": " + ec.message());
}

std::string ScreenshotManager::GetNextOutputFileName(const std::string& directoryPath,
                                                     const std::string& namePrefix,
                                                     const std::string& fileExtension,
                                                     const std::set<std::string>& taken) {
  auto name = [&](int number) { return namePrefix + std::to_string(number) + fileExtension; };
  auto used = [&](int number) {
    std::error_code ec;
    return taken.contains(name(number)) || fs::exists(fs::path(directoryPath) / name(number), ec);
  };
  // Steps of ten find the last used probe, then single steps find the free number after it. With 1
  // to 13 used, probes 1 and 11 hit and 21 misses, so counting starts at 12 and returns 14. In an
  // empty folder the first probe misses and the result is 1.
  int probe = OUTPUT_FILE_NAME_START_INDEX;
  int lastUsed = OUTPUT_FILE_NAME_START_INDEX - 1;
  while (used(probe)) {
    lastUsed = probe;
    probe += OUTPUT_FILE_CHECK_EXISTING_CHUNK_SIZE;
  }
  int number = lastUsed + 1;
  while (used(number)) ++number;
  return name(number);
}

void ScreenshotManager::Capture() {
  const std::string directory = engine::DataFolders::persistent() + "/" + SCREENSHOT_DIRECTORY_NAME;
  CheckCreateDirectory(directory);
  capturing_ = true;
  const std::string fileName = GetNextOutputFileName(directory, SCREENSHOT_FILE_NAME_PREFIX,
                                                     SCREENSHOT_FILE_EXTENSION, pending_);
  // Reserved before the file exists, so a second capture in the same frame gets the next number.
  pending_.insert(fileName);
  const std::string path = directory + "/" + fileName;
  std::error_code ec;
  // The routine takes any file at this path as the finished capture, so none may be there
  // beforehand.
  fs::remove(path, ec);
  // Without a render system nothing is requested, and the routine ends through its timeout.
  if (auto* render = engine::Runtime::current().FindSystem<engine::RenderSystem>()) {
    render->CaptureNextFrame(path);
  }
  StartRoutine(CaptureRoutine(path));
}

engine::Routine ScreenshotManager::CaptureRoutine(std::string path) {
  const double giveUpAt = engine::Time::realtimeSinceStartup() + WRITE_TIMEOUT_SECONDS;
  std::error_code ec;
  while (!fs::exists(path, ec) && engine::Time::realtimeSinceStartup() < giveUpAt) {
    co_await engine::EndOfFrame{};
  }
  // From here the file itself keeps the name in use; after a timeout the number becomes free
  // again.
  pending_.erase(fs::path(path).filename().string());
  if (!fs::exists(path, ec)) {
    engine::Log::Error("Screenshot " + path + " was not written within 2 s (no frame was drawn)");
    capturing_ = false;
    co_return;
  }
  // The file can exist before its content is complete, so the path is published only after this
  // further wait.
  co_await engine::WaitForSecondsRealtime{SETTLE_SECONDS};
  currentScreenshotPath_ = fs::absolute(path, ec).string();
  engine::Log::Info("Screenshot saved to " + currentScreenshotPath_);
  capturing_ = false;
}
